/*
 * Gives each administration-tool test a database of its own on the test run's PostgreSQL server.
 * SetUp reads the server's address from the odbc.ini in the server folder, or skips the test when
 * that file is absent. It names the database adm_<pid>_<test name> and creates it anew.
 * extraDatabase adds further databases, and TearDown drops every database in mDatabases. RoleLock
 * keeps an administrator session that holds advisory lock 150 for as long as it lives, the same
 * lock the two-engine fixture takes.
 */
#include "AdminServer.h"

#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

namespace {

QString serverDir() {
    const QString dir = qEnvironmentVariable("SENDAWAY_PG_DIR");
    // SENDAWAY_PG_DIR in the environment overrides the built-in folder.
    return dir.isEmpty() ? QStringLiteral(SENDAWAY_PG_DIR) : dir;
}

} // namespace

AdminServerTest::RoleLock::RoleLock(const AdminServerTest& test)
    : session(test.connInfoOf(QStringLiteral("sendaway"))) {
    session.admin().openRecordset(QStringLiteral("SELECT pg_advisory_lock(150)"));
}

QString AdminServerTest::connInfoOf(const QString& database) const {
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=sendaway password=sendaway")
        .arg(mSocket, mPort, database);
}

QString AdminServerTest::extraDatabase(const QString& suffix) {
    const QString name = mDatabase + QLatin1Char('_') + suffix;
    hoststub::ServerSession server(connInfoOf(QStringLiteral("sendaway")));
    // Dropping first means a leftover database of the same name does not make CREATE fail.
    server.admin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    server.admin().execute(QStringLiteral("CREATE DATABASE %1").arg(name));
    mDatabases << name;
    return name;
}

void AdminServerTest::SetUp() {
    const QString ini = serverDir() + QStringLiteral("/odbc.ini");
    if (!QFile::exists(ini))
        GTEST_SKIP() << "no PostgreSQL server was started in " << serverDir().toStdString();
    const QSettings sources(ini, QSettings::IniFormat);
    mSocket = sources.value(QStringLiteral("SendawayPg/Servername")).toString();
    mPort = sources.value(QStringLiteral("SendawayPg/Port")).toString();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mDatabase = QStringLiteral("adm_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QString::fromLatin1(info->name()).toLower().left(30));
    hoststub::ServerSession server(connInfoOf(QStringLiteral("sendaway")));
    server.admin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(mDatabase));
    server.admin().execute(QStringLiteral("CREATE DATABASE %1").arg(mDatabase));
    mDatabases << mDatabase;
}

void AdminServerTest::TearDown() {
    // A skipped test created nothing, so the server is not contacted.
    if (mDatabases.isEmpty())
        return;
    hoststub::ServerSession server(connInfoOf(QStringLiteral("sendaway")));
    for (const QString& d : mDatabases)
        server.admin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d));
}
