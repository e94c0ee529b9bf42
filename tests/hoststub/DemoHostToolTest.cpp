/*
 * Runs the built demo-host tool as a separate process and checks what it leaves in a folder: an
 * ODBC ini, the program's ini, a SQLite host database, a report folder, and the shell setup and
 * logins it prints. demohost starts the tool and collects its exit code and both output streams.
 * hoststub::installationAt gives the paths the tool should use, and countIn and rowsIn read the
 * database read-only through the SQLite C API. Further tests check that a given --today repeats
 * the same two years of work orders, that existing files are kept unless --force is given, that
 * bad command lines are refused before any database is written, and what --help lists.
 */
#include "hoststub/Host.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// exitCode stays -1 when the tool did not exit normally, so a crashed or killed run never passes
// an exit-code check of 0.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built tool with stdin from a pipe, as a script would.
ToolRun demohost(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(SENDAWAY_DEMOHOST_PATH), args);
    // Closing the write channel gives the tool end of input at once, so a read from stdin returns
    // instead of waiting.
    p.closeWriteChannel();
    // A run longer than 60 seconds is reported as a failure and killed; the second wait collects
    // the ended process before its output is read.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "sendaway-demohost did not finish";
        p.kill();
        p.waitForFinished();
    }
    // The exit code counts only after a normal exit; a crash or a kill gives -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives a null string, which differs from any expected text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(DemoHostTool, LaysOutTheInstallationAndSaysHowToUseIt) {
    QTemporaryDir temp;
    // The demo subfolder does not exist yet, so the tool has to create it.
    const QString dir = temp.filePath(QStringLiteral("demo"));
    const ToolRun r = demohost({dir, QStringLiteral("--items"), QStringLiteral("20")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The expected paths come from installationAt for the same folder, so the ini values are
    // compared with them rather than with fixed strings.
    const hoststub::Installation inst = hoststub::installationAt(dir);

    // The ODBC data source must name the SQLite3 driver and point at the database by an absolute
    // path.
    const IniFile odbc = IniFile::load(inst.odbcIniPath);
    EXPECT_EQ(odbc.value(QStringLiteral("SendawayDemo"), QStringLiteral("Driver")),
              QStringLiteral("SQLite3"));
    EXPECT_EQ(odbc.value(QStringLiteral("SendawayDemo"), QStringLiteral("Database")),
              inst.databasePath);
    EXPECT_TRUE(QDir::isAbsolutePath(inst.databasePath));
    EXPECT_FALSE(
        odbc.value(QStringLiteral("SendawayDemo"), QStringLiteral("Description")).isEmpty());

    // The program's ini must log in through that data source and hold the startup and language
    // settings exactly as the strings shown.
    const IniFile trelmo = IniFile::load(inst.trelmoIniPath);
    EXPECT_EQ(trelmo.value(QStringLiteral("database"), QStringLiteral("DB_login")),
              QStringLiteral("dsn=SendawayDemo;uid=demo;pwd=sendaway"));
    EXPECT_FALSE(trelmo.value(QStringLiteral("database"), QStringLiteral("Workstation")).isEmpty());
    EXPECT_EQ(trelmo.value(QStringLiteral("startup"), QStringLiteral("report_dir")),
              inst.reportDir);
    EXPECT_EQ(trelmo.value(QStringLiteral("Quorvel"), QStringLiteral("Show Customer Menu")),
              QStringLiteral("False"));
    EXPECT_EQ(trelmo.value(QStringLiteral("Language"), QStringLiteral("Quick Sort")),
              QStringLiteral("0"));
    EXPECT_EQ(trelmo.value(QStringLiteral("Language"), QStringLiteral("TitleSet")),
              QStringLiteral("1"));

    EXPECT_TRUE(QFileInfo(inst.databasePath).size() > 0);
    EXPECT_TRUE(QDir(inst.reportDir).exists());
    // entryList lists files only and sorts them by name, so the report folder must hold exactly
    // these four files.
    EXPECT_EQ(QDir(inst.reportDir).entryList(QDir::Files, QDir::Name),
              (QStringList{"ODQ Calibration record.rpt", "ODQ Open work orders.rpt",
                           "ODQ_rt Packing list.rpt", "logo.png"}));

    // The trailing newline makes each export line match the whole path, not only a prefix of it.
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("export WINDIR=") + inst.windowsDir + QLatin1Char('\n')));
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("export ODBCINI=") + inst.odbcIniPath + QLatin1Char('\n')));
    // Each demo user must appear on a line made of two spaces, the uid, one or more spaces, the
    // password and a space; escape keeps any special characters in them literal.
    for (const hoststub::DemoUser& u : hoststub::demoUsers())
        EXPECT_TRUE(r.out.contains(QRegularExpression(
            QStringLiteral("\\n  %1 +%2 ")
                .arg(QRegularExpression::escape(u.uid), QRegularExpression::escape(u.password)))))
            << u.uid.toStdString();
}

// The first column of the first row of a query on a host file; -1 on failure.
int countIn(const QString& databasePath, const char* sql) {
    sqlite3* db = nullptr;
    int count = -1;
    // sqlite3_open_v2 can return a connection even when it fails, so the close below runs after
    // either outcome. sqlite3_close and sqlite3_finalize both accept a null pointer.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

TEST(DemoHostTool, TheDemoIsReadyToShipUnlessBare) {
    QTemporaryDir temp;
    const hoststub::Installation ready = hoststub::installationAt(temp.filePath("ready"));
    // This test uses the --items=20 form; the first test passes the number as a separate argument.
    const ToolRun r = demohost({ready.dir, QStringLiteral("--items=20")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_GE(countIn(ready.databasePath, "SELECT count(*) FROM ODQ_Vendors"), 90);
    // Exactly one options row, since a later test reads Phrase_Out from it as a single value.
    EXPECT_EQ(countIn(ready.databasePath, "SELECT count(*) FROM ODQ_Options"), 1);
    EXPECT_GT(countIn(ready.databasePath, "SELECT count(*) FROM ODQ_WorkOrders"), 0);
    // Some pass the shipping screen's default filter (accredited and OEM) and
    // are active and approved as well.
    EXPECT_GE(countIn(ready.databasePath,
                      "SELECT count(*) FROM ODQ_Vendors WHERE VendorAccredited = 1 AND OEM = 1 "
                      "AND VendorActive = 1 AND VendorApproved = 1"),
              2);

    const hoststub::Installation bare = hoststub::installationAt(temp.filePath("bare"));
    // With --bare the same call must leave no table whose name starts with ODQ.
    ASSERT_EQ(demohost({bare.dir, QStringLiteral("--items=20"), QStringLiteral("--bare")}).exitCode,
              0);
    // SQLite's LIKE ignores ASCII case, so lower-case odq names would count too.
    EXPECT_EQ(
        countIn(bare.databasePath, "SELECT count(*) FROM sqlite_schema WHERE name LIKE 'ODQ%'"), 0);
}

// Every row of a query on a host file, its columns joined by "|".
QStringList rowsIn(const QString& databasePath, const char* sql) {
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    row << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                rows << row.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// The demo's two years up to its day: shipments and returns that can be
// right, items still out and some of them overdue, a lapsed approval, and
// beside each work order what the program writes with it (first promise,
// history, the item's status while out). The same day gives the same rows.
TEST(DemoHostTool, TheDemoHoldsTwoYearsOfShipmentsUpToItsDay) {
    QTemporaryDir temp;
    const hoststub::Installation a = hoststub::installationAt(temp.filePath("a"));
    const hoststub::Installation b = hoststub::installationAt(temp.filePath("b"));
    // Both folders get the same --today, so equal rows at the end show that a run for the same day
    // repeats its data.
    for (const hoststub::Installation* inst : {&a, &b}) {
        const ToolRun r = demohost({inst->dir, QStringLiteral("--items=40"),
                                    QStringLiteral("--today"), QStringLiteral("2024-03-15")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const QString db = a.databasePath;
    const int orders = countIn(db, "SELECT count(*) FROM ODQ_WorkOrders");
    EXPECT_GT(orders, 100);
    // Dates are ISO strings, so comparing them as text orders them by date. Every order must ship
    // within the two years up to 2024-03-15, and no return may come before its shipment or after
    // the day.
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM ODQ_WorkOrders WHERE ShipDate IS NULL OR "
                          "ShipDate > '2024-03-15' OR ShipDate < '2022-03-15' OR ReceiveDate < "
                          "ShipDate OR ReceiveDate > '2024-03-15'"),
              0);
    // lower() makes the status match ignore case; a closed order must have been received.
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM ODQ_WorkOrders WHERE lower(WorkOrderStatus) = "
                          "'closed' AND ReceiveDate IS NULL"),
              0);
    const int open = countIn(db, "SELECT count(*) FROM ODQ_WorkOrders WHERE "
                                 "lower(WorkOrderStatus) = 'open' AND ReceiveDate IS NULL");
    EXPECT_GT(open, 0);
    // At least one open order has a promised return before the day, so it is overdue.
    EXPECT_GT(countIn(db, "SELECT count(*) FROM ODQ_WorkOrders w JOIN ODQ_PromisedReturns p ON "
                          "p.wTag = w.wTag WHERE lower(WorkOrderStatus) = 'open' AND "
                          "p.ExpRtnDate < '2024-03-15'"),
              0);
    // Some orders carry a final cost above zero.
    EXPECT_GT(countIn(db, "SELECT count(*) FROM ODQ_WorkOrders WHERE FinalCost > 0"), 0);
    // Each open work order's item is out as shipping leaves it.
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM ODQ_WorkOrders w JOIN inventory i ON i.mtag = "
                          "w.mTag WHERE lower(WorkOrderStatus) = 'open' AND i.I4225 = "
                          "(SELECT Phrase_Out FROM ODQ_Options)"),
              open);
    // One vendor with work orders has an approval that has lapsed.
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM ODQ_Vendors WHERE AuditValidThrough < "
                          "'2024-03-15' AND vTag IN (SELECT vTag FROM ODQ_WorkOrders)"),
              1);
    // Each order has exactly as many promised returns and Shipping status history rows as there
    // are orders, that is one each if no order has two.
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM ODQ_PromisedReturns"), orders);
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM ODQ_WorkOrderHistory WHERE Screen = 'Shipping' "
                          "AND ColumnName = 'WorkOrderStatus'"),
              orders);
    // The close is recorded on the day the item came back.
    EXPECT_EQ(countIn(db, "SELECT count(*) FROM ODQ_WorkOrders w JOIN ODQ_WorkOrderHistory h ON "
                          "h.wTag = w.wTag AND h.Screen = 'Check-in' AND h.ColumnName = "
                          "'WorkOrderStatus' AND date(h.When_Created) = w.ReceiveDate"),
              orders - open);
    // Ordering by wTag lets the two row lists be compared element by element.
    const char* everything = "SELECT wTag, WorkOrderStatus, WorkOrderNumber, vTag, mTag, "
                             "QuotedCost, FinalCost, ShipDate, ExpRtnDate, ReceiveDate, CalType "
                             "FROM ODQ_WorkOrders ORDER BY wTag";
    EXPECT_EQ(rowsIn(a.databasePath, everything), rowsIn(b.databasePath, everything));
}

TEST(DemoHostTool, ReplacesExistingFilesOnlyWhenForced) {
    QTemporaryDir temp;
    // The temporary folder itself is the target, so the folder already exists before the first
    // run.
    const hoststub::Installation inst = hoststub::installationAt(temp.path());
    ASSERT_EQ(demohost({inst.dir, QStringLiteral("--items=5")}).exitCode, 0);
    QFile marker(inst.odbcIniPath);
    // Truncating the ODBC ini to a marker shows plainly whether a later run rewrote it.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
    marker.write("kept");
    marker.close();

    // Without --force the run must fail, name the option and the file in the way, and leave that
    // file as it was.
    const ToolRun refused = demohost({inst.dir});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--force"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(inst.odbcIniPath)) << refused.err.toStdString();
    EXPECT_EQ(readFile(inst.odbcIniPath), QStringLiteral("kept"));

    // --force placed before the folder shows that option order does not matter; the rewritten ini
    // holds the data source section again.
    const ToolRun forced = demohost({QStringLiteral("--force"), inst.dir});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(readFile(inst.odbcIniPath).contains(QStringLiteral("[SendawayDemo]")));
}

// One refused command line: the case name for test output, its arguments, and text that must
// appear in stderr.
struct BadCall {
    const char* name;
    QStringList args; // "{dir}" stands for a fresh folder, "{file}" for a plain file in it
    const char* message;
};

// Gives gtest the case name for each parameter instead of a dump of its bytes.
void PrintTo(const BadCall& c, std::ostream* os) {
    *os << c.name;
}

class DemoHostToolRefuses : public ::testing::TestWithParam<BadCall> {};

TEST_P(DemoHostToolRefuses, WithAClearMessage) {
    QTemporaryDir temp;
    // An empty plain file, to stand where a folder is expected.
    const QString file = temp.filePath(QStringLiteral("plain.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList args;
    // a is a copy, so replace changes only it; "{dir}2" becomes the demo path with 2 appended,
    // which is a second folder.
    for (QString a : GetParam().args)
        args << a.replace(QStringLiteral("{dir}"), temp.filePath(QStringLiteral("demo")))
                    .replace(QStringLiteral("{file}"), file);

    const ToolRun r = demohost(args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().message))) << r.err.toStdString();
    // No host.db under demo means the refusal came before any database was written.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("demo/host.db"))));
}

// ItemsZero and ItemsTooMany match only the message prefix; ItemsNotANumber checks the full range
// wording and the echoed value.
INSTANTIATE_TEST_SUITE_P(
    BadInput, DemoHostToolRefuses,
    ::testing::Values(
        BadCall{"NoFolder", {}, "no folder given"},
        BadCall{
            "TwoFolders", {QStringLiteral("{dir}"), QStringLiteral("{dir}2")}, "only one folder"},
        BadCall{"ItemsNotANumber",
                {QStringLiteral("{dir}"), QStringLiteral("--items"), QStringLiteral("many")},
                "--items expects a whole number from 1 to 1000000, not 'many'"},
        BadCall{
            "ItemsZero", {QStringLiteral("{dir}"), QStringLiteral("--items=0")}, "--items expects"},
        BadCall{"ItemsTooMany",
                {QStringLiteral("{dir}"), QStringLiteral("--items"), QStringLiteral("2000000")},
                "--items expects"},
        BadCall{"ItemsMissing",
                {QStringLiteral("{dir}"), QStringLiteral("--items")},
                "--items needs a number"},
        BadCall{"UnknownOption",
                {QStringLiteral("{dir}"), QStringLiteral("--large")},
                "unknown option '--large'"},
        BadCall{"FolderIsAFile", {QStringLiteral("{file}")}, "exists and is not a folder"},
        BadCall{
            "FolderCannotBeCreated", {QStringLiteral("{file}/demo")}, "Cannot create the folder"}));

// Help is a successful run that lists --items N and --force.
TEST(DemoHostTool, HelpNamesOnlyOptionsTheProgramIgnores) {
    const ToolRun r = demohost({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("--items N")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("--force")));
    // The program takes "-k" and "-l" from anywhere in a command line.
    EXPECT_FALSE(r.out.contains(QStringLiteral("-k"), Qt::CaseInsensitive));
    // The search ignores case, so neither "-K" nor "-L" may appear either.
    EXPECT_FALSE(r.out.contains(QStringLiteral("-l"), Qt::CaseInsensitive));
}

} // namespace
