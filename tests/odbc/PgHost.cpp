/*
 * Builds the two-engine host. SetUp always seeds the embedded host. When needsServer() is true, it
 * also appends three server data sources to the host's odbc.ini and creates database twin_<pid>
 * through the administrator source. While holding advisory lock 150, it then installs the own
 * tables and every embedded row on that database. embedded() and server() open connections as a
 * demo user on either engine, and TearDown drops the server database.
 */
#include "PgHost.h"

#include "hoststub/PostgresHost.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "schema/OwnTables.h"
#include "support/OwnTablesSeed.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

namespace {

QString serverDir() {
    const QString dir = qEnvironmentVariable("SENDAWAY_PG_DIR");
    return dir.isEmpty() ? QStringLiteral(SENDAWAY_PG_DIR) : dir;
}

// ADO-style connection text through MSDASQL and the named data source.
QString text(const QString& dsn, const QString& uid, const QString& pwd) {
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;").arg(dsn, uid, pwd);
}

void append(const QString& file, const QString& text) {
    QFile f(file);
    // A failed ASSERT here returns from append only, not from SetUp.
    ASSERT_TRUE(f.open(QIODevice::Append | QIODevice::Text));
    f.write(text.toUtf8());
}

} // namespace

void BothEngines::SetUp() {
    // Embedded-only runs leave the server untouched and mDatabase empty.
    if (!needsServer()) {
        ownseed::seed(host);
        return;
    }
    const QString ini = serverDir() + QStringLiteral("/odbc.ini");
    if (!QFile::exists(ini))
        GTEST_SKIP() << "no PostgreSQL server was started in " << serverDir().toStdString();
    const QSettings sources(ini, QSettings::IniFormat);
    const QString socket = sources.value(QStringLiteral("SendawayPg/Servername")).toString();
    const QString port = sources.value(QStringLiteral("SendawayPg/Port")).toString();
    ownseed::seed(host);

    // One name per process: each SetUp in it drops and recreates the same database.
    mDatabase = QStringLiteral("twin_%1").arg(QCoreApplication::applicationPid());
    // Dialect=native makes a source speak the server's SQL; without it the source speaks the host
    // dialect.
    const auto source = [&](const QString& dsn, const QString& database, bool native) {
        return QStringLiteral("\n[%1]\nDriver=PostgreSQL Unicode\nServername=%2\nPort=%3\n"
                              "Database=%4\nLockTimeout=5\n%5")
            .arg(dsn, socket, port, database,
                 native ? QStringLiteral("Dialect=native\n") : QString());
    };
    // PgTwinAdmin reaches the server's sendaway database for create and drop. PgTwinNative and
    // pgDsn() both reach the twin database, natively and in the host dialect.
    append(host.odbcIniPath(),
           source(QStringLiteral("PgTwinAdmin"), QStringLiteral("sendaway"), true) +
               source(QStringLiteral("PgTwinNative"), mDatabase, true) +
               source(pgDsn(), mDatabase, false));
    mAdminText =
        text(QStringLiteral("PgTwinAdmin"), QStringLiteral("sendaway"), QStringLiteral("sendaway"));
    db::Connection admin;
    admin.open(mAdminText);
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(mDatabase));
    admin.execute(QStringLiteral("CREATE DATABASE %1").arg(mDatabase));

    // The demo users' login roles belong to the whole server: two tests
    // granting them rights at once fail with "tuple concurrently updated", so
    // one test at a time makes its host (the lock is released with the admin
    // connection even when the install throws).
    admin.openRecordset(QStringLiteral("SELECT pg_advisory_lock(150)"));
    // The own tables as the program makes them, then every row of the
    // embedded host, and the rights the server enforces.
    hoststub::ServerBuild build;
    build.tableSteps = [](db::Connection& builder) {
        for (const QString& sql : OwnTables::freshInstallation())
            builder.execute(sql);
    };
    // The embedded host's own connection is closed before its database file is read for the
    // install.
    host.closeRaw();
    hoststub::installHostOnServer(
        host.databasePath(),
        QStringLiteral("host=%1 port=%2 dbname=%3 user=sendaway password=sendaway")
            .arg(socket, port, mDatabase),
        build);
    // Closing the admin connection also releases the advisory lock.
    admin.close();
}

void BothEngines::TearDown() {
    // A skipped or embedded-only run created no database.
    if (mDatabase.isEmpty())
        return;
    db::Connection admin;
    admin.open(mAdminText);
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(mDatabase));
}

std::unique_ptr<db::Connection> BothEngines::embedded(const QString& uid) {
    auto c = std::make_unique<db::Connection>();
    c->open(HostFixture::connectionText(uid));
    return c;
}

std::unique_ptr<db::Connection> BothEngines::server(const QString& uid) {
    auto c = std::make_unique<db::Connection>();
    // The password is the demo user's own, from HostFixture.
    c->open(text(pgDsn(), uid, HostFixture::user(uid).password));
    return c;
}
