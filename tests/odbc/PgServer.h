#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test on the PostgreSQL server that ctest starts for the test run
// (scripts/pg-test-server.sh; SENDAWAY_PG_DIR names another server's folder). Each test gets a
// data-source file of its own with the server's source, SendawayPg (the server's own SQL),
// SendawayPgHost (the host dialect), and a few that fail on purpose:
// NotRunning (no server behind its socket) and NoDriver (a driver nobody
// installed). Tables a test makes are named after the test, so tests may run
// side by side on the one server.
class PgServerTest : public ::testing::Test {
public:
    // "t_suite_test": a name of this test's own.
    static QString testName();

protected:
    void SetUp() override;
    void TearDown() override;

    static QString text(const QString& dsn, const QString& uid, const QString& pwd);
    // The test user's connection text to the server.
    static QString goodText();
    // The test user's connection text to the same server as a host spoken to
    // in the host dialect (source SendawayPgHost, waiting a second for locks).
    static QString hostText();
    // As hostText, the driver fetching long results from a server cursor in
    // blocks of three rows (source SendawayPgHostBlocks).
    static QString hostBlocksText();
    // A table name of this test's own, dropped first if an earlier run left it.
    QString freshTable(db::Connection& conn, const QString& columns);

    db::Connection conn;

private:
    QTemporaryDir mDir;
    QByteArray mOldOdbcIni;
    bool mHadOdbcIni = false;
};
