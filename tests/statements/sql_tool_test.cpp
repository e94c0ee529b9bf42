// The sendaway-sql tool on a seeded installation: the statements as the
// program sends them, and a rejected log-in.

#include "StatementFixture.h"
#include "app/MetricsSql.h"
#include "reports/ReportCatalogue.h"

#include <QProcess>

namespace {

// Result of one tool run: exitCode stays -1 when the tool did not start, did not finish within the
// wait or did not exit normally, so a test's exit-code check fails in those cases too.
struct ToolRun {
    int exitCode = -1;
    QStringList out; // stdout lines
    QString err;
};

// Starts the tool with the fixture's DSN and the demo uid as arguments and the password in
// SENDAWAY_PWD. It writes input to stdin and closes it, then waits for the tool to finish and
// collects stdout as lines and stderr as one text.
ToolRun runTool(const QString& password, const QString& input) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SENDAWAY_PWD"), password);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(SENDAWAY_SQL_PATH),
               {HostFixture::dsn(), QString::fromLatin1(hoststub::kDemoUid)});
    ToolRun run;
    // If the tool has not started within 30 s, the run comes back with -1 and no output.
    if (!tool.waitForStarted(30000))
        return run;
    tool.write(input.toUtf8());
    // Closing stdin marks the end of input; without it the tool could keep waiting for more
    // statements until the 60 s wait runs out.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000)) {
        // After a time-out the process is killed and reaped so the QProcess is not destroyed while
        // it still runs; its output is not read.
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Output ending in a newline splits into a trailing empty entry: "a\nb\n" gives ["a","b",""]
    // and then ["a","b"]. Empty output gives [""] and then an empty list, which the wrong-password
    // test relies on.
    if (!run.out.isEmpty() && run.out.last().isEmpty())
        run.out.removeLast();
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

} // namespace

// Two batches, each closed by a "go" line; the first ends in CR LF. Expected stdout is the metrics
// header and row, then the report header and two rows: five lines in all.
TEST_F(SeededHost, SqlToolAnswersTheMetricsBatchAndAGridReport) {
    // Takes the grid report at index 3 of the catalogue for the QV user, with five asset columns,
    // no further items, the reference date and '/' as the last argument.
    const QString overdue =
        ReportCatalogue::gridReports(QStringLiteral("QV"),
                                     {QStringLiteral("Asset Number"), QStringLiteral("Maker"),
                                      QStringLiteral("Model"), QStringLiteral("Description"),
                                      QStringLiteral("Serial")},
                                     {}, referenceDate(), u'/')[3]
            .sql;
    const ToolRun run =
        runTool(user(QString::fromLatin1(hoststub::kDemoUid)).password,
                MetricsSql::ShowMetrics(QStringLiteral("QV"), referenceDate()) +
                    QStringLiteral("\r\ngo\n") + overdue + QStringLiteral("\ngo\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.out.size(), 5) << run.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.out[0], QStringLiteral("o_count\tLate\tt_count\tt_Cost"));
    // Items out and overdue; the year's figures follow the machine's own clock.
    const QStringList metrics = run.out[1].split(QLatin1Char('\t'));
    // Only the field count of the year's figures is checked; the first two fields must be exactly
    // 6 and 3.
    ASSERT_EQ(metrics.size(), 4);
    EXPECT_EQ(metrics.mid(0, 2), QStringList({QStringLiteral("6"), QStringLiteral("3")}));
    EXPECT_EQ(run.out[2], QStringLiteral("Vendor Name\tExpRtnDate\tWorkorder\tPO Number\tAsset "
                                         "Number\tMaker\tModel\tDescription"));
    EXPECT_EQ(run.out[3], QStringLiteral("Acme Calibration Labs\t2024-03-14\tWO-1001\tPO-1001\tL1-"
                                         "0001\tFluke\t87V\tDigital Multimeter"));
    // Only the start of the second report row is fixed, up to the asset number.
    EXPECT_TRUE(run.out[4].startsWith(
        QStringLiteral("Acme Calibration Labs\t2024-03-01\tWO-2001\tPO-2001\tL2-0001\t")))
        << run.out[4].toStdString();
}

// Runs on an unseeded host. A wrong password must give a non-zero exit, the given error number on
// stderr and nothing on stdout.
TEST_F(HostTest, SqlToolRejectsAWrongPassword) {
    const ToolRun run = runTool(QStringLiteral("not-the-password"),
                                QStringLiteral("select * from qv.dbconfig\ngo\n"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QLatin1String("0x80040E4D"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}
