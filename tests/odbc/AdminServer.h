#pragma once

#include "hoststub/PostgresServer.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A database of the test's own on the test run's PostgreSQL server, for the
// administration tool: conninfo() names it as the server's administrator
// (libpq form). The database is dropped when the test ends.
class AdminServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString conninfo() const { return connInfoOf(mDatabase); }
    QString connInfoOf(const QString& database) const;
    // A second database of the test, made empty.
    QString extraDatabase(const QString& suffix);

    // The host's login roles belong to the whole server: one test at a time
    // changes them (as the two-engine tests do).
    struct RoleLock {
        explicit RoleLock(const AdminServerTest& test);
        hoststub::ServerSession session;
    };

    QString mDatabase;

private:
    QString mSocket;
    QString mPort;
    QStringList mDatabases;
};
