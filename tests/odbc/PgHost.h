#pragma once

#include "platform/db/Connection.h"
#include "support/HostFixture.h"

#include <QString>
#include <memory>

// The same seeded host on both engines: a fresh embedded host with the own
// tables and the seeded vendors and work orders (ownseed), and a database of
// its own on the test run's PostgreSQL server holding the same tables and
// rows, made as sendaway-demohost --postgres makes a host. The data-source
// file has the embedded host's source (HostFixture::dsn()) and the server's,
// pgDsn(). The database is dropped when the fixture goes.
class BothEngines : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Whether the test needs the server's copy; without it the server is
    // left alone.
    virtual bool needsServer() const { return true; }

    static QString pgDsn() { return QStringLiteral("SendawayPgTwin"); }
    // A connection as a demo user on the embedded host or on the server.
    std::unique_ptr<db::Connection> embedded(const QString& uid);
    std::unique_ptr<db::Connection> server(const QString& uid);

    HostFixture host;

private:
    QString mDatabase;
    QString mAdminText; // native connection to the server's first database
};

// A test that runs once on each engine: its parameter is "embedded" or
// "server" (INSTANTIATE_TEST_SUITE_P(Engines, ..., ::testing::Values("embedded",
// "server"))), and only the server's run needs the server.
class OnEachEngineTest : public BothEngines, public ::testing::WithParamInterface<const char*> {
protected:
    bool needsServer() const override { return onServer(); }
    bool onServer() const { return qstrcmp(GetParam(), "server") == 0; }
    // A connection as uid on this run's engine.
    std::unique_ptr<db::Connection> as(const char* uid) {
        return onServer() ? server(QString::fromLatin1(uid)) : embedded(QString::fromLatin1(uid));
    }
};
