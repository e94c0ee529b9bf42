/*
 * Prepares a private data-source file for driver tests against the test run's PostgreSQL server.
 * SetUp copies the server's SendawayPg section as written, then writes it again renamed as
 * SendawayPgHost and SendawayPgHostBlocks, and adds two sources that must fail. It points ODBCINI
 * at this file for the test, and TearDown closes conn and restores the variable. The text helpers
 * build connection strings for these sources, and freshTable recreates a table named after the
 * running test.
 */
#include "PgServer.h"

#include <QFile>

namespace {

// The server's folder: SENDAWAY_PG_DIR when set, else where ctest starts it.
QString serverDir() {
    const QString dir = qEnvironmentVariable("SENDAWAY_PG_DIR");
    return dir.isEmpty() ? QStringLiteral(SENDAWAY_PG_DIR) : dir;
}

QByteArray serverSources(QString* why) {
    const QString dir = serverDir();
    QFile file(dir + QStringLiteral("/odbc.ini"));
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no PostgreSQL server was started in %1 (see the PgServer.start "
                              "output: postgresql and odbc-postgresql may be missing; "
                              "scripts/install-deps.sh installs them)")
                   .arg(dir);
        // The empty result tells SetUp to skip, with why as the reason.
        return {};
    }
    return file.readAll();
}

} // namespace

void PgServerTest::SetUp() {
    QString why;
    const QByteArray sources = serverSources(&why);
    // A missing server skips the test rather than failing it.
    if (sources.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(mDir.isValid());
    const QString server = serverDir();
    QFile ini(mDir.filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The driver's own tests speak the server's SQL, not the host dialect.
    ini.write(QByteArray(sources).replace("[SendawayPg]\n", "[SendawayPg]\nDialect=native\n"));
    // The same server as a host: the host dialect, and a short wait for locks.
    ini.write(QByteArray("\n") +
              QByteArray(sources).replace("[SendawayPg]\n", "[SendawayPgHost]\nLockTimeout=1\n"));
    // The host again, fetched through a server cursor in blocks of three rows,
    // as the data sources the program writes fetch (in larger blocks).
    ini.write(QByteArray("\n") +
              QByteArray(sources).replace("[SendawayPg]\n",
                                          "[SendawayPgHostBlocks]\nUseDeclareFetch=1\nFetch=3\n"));
    // NotRunning points at port 1 on the same server, and NoDriver names a driver that is not
    // installed; both serve tests of failed connections.
    ini.write(QStringLiteral("\n[NotRunning]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=1\n"
                             "Database=sendaway\n\n[NoDriver]\nDriver=No Such Driver\n")
                  .arg(server)
                  .toUtf8());
    ini.close();
    // Records whether ODBCINI was set, so TearDown can tell an unset variable from an empty one.
    mHadOdbcIni = qEnvironmentVariableIsSet("ODBCINI");
    mOldOdbcIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.fileName().toLocal8Bit());
}

void PgServerTest::TearDown() {
    // The connection is closed while ODBCINI still names this test's file.
    conn.close();
    if (mHadOdbcIni)
        qputenv("ODBCINI", mOldOdbcIni);
    else
        qunsetenv("ODBCINI");
}

QString PgServerTest::text(const QString& dsn, const QString& uid, const QString& pwd) {
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;").arg(dsn, uid, pwd);
}

QString PgServerTest::hostText() {
    return text(QStringLiteral("SendawayPgHost"), QStringLiteral("sendaway"),
                QStringLiteral("sendaway"));
}

QString PgServerTest::hostBlocksText() {
    return text(QStringLiteral("SendawayPgHostBlocks"), QStringLiteral("sendaway"),
                QStringLiteral("sendaway"));
}

QString PgServerTest::testName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite PgServerTest and test Foo give t_pgservertest_foo, lower case like an unquoted
    // identifier.
    return QStringLiteral("t_%1_%2")
        .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))
        .toLower();
}

QString PgServerTest::goodText() {
    return text(QStringLiteral("SendawayPg"), QStringLiteral("sendaway"),
                QStringLiteral("sendaway"));
}

QString PgServerTest::freshTable(db::Connection& c, const QString& columns) {
    const QString name = testName();
    // Dropping first gives each run an empty table with exactly the given columns.
    c.execute(QStringLiteral("drop table if exists %1").arg(name));
    c.execute(QStringLiteral("create table %1 (%2)").arg(name, columns));
    return name;
}
