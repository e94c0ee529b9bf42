// A check-in click is one transaction: a program killed between the statements
// of one click leaves the database as it was before the click. The parent test
// runs this test program again as a child on its host; the child closes three
// work orders and kills itself (SIGKILL) after the fourth statement of the
// click.

#include "ReceivingTest.h"
#include "hoststub/Procedures.h"

#include <QItemSelectionModel>
#include <QProcess>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kStatementsBeforeKill = 4;
const char* const kChildTest = "KillChild.DISABLED_ClosesUntilKilled";

} // namespace

TEST(KillChild, DISABLED_ClosesUntilKilled) {
    // Run only by the parent test below, on the host that ODBCINI names.
    hoststub::registerProcedures();
    Clock::setFixed(HostFixture::referenceMoment());
    Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ui::ScriptedUi script;
    logInAsDemo();
    frm_Stuffs_Back s;
    ASSERT_TRUE(s.isLoaded());
    s.show();
    s.chkMultiItemClose->click();
    QItemSelectionModel* selection = s.Grid->selectionModel();
    for (int row = 0; row < 3; ++row)
        selection->select(s.Grid->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    int statements = 0;
    CheckIn::setAfterStatementHook([&](const QString&) {
        if (++statements == kStatementsBeforeKill) {
            std::fprintf(stderr, "killed after %d statements\n", statements);
            std::fflush(stderr);
            std::raise(SIGKILL);
        }
    });
    s.CloseWO_Cal[1]->click();
    FAIL() << "the click ran to its end";
}

TEST_F(ReceivingTest, KilledInTheMiddleOfACloseLeavesTheDatabaseAsItWas) {
    markOut();
    auto snapshot = [this] {
        return rows(QStringLiteral(
                   "SELECT w.wTag, w.WorkOrderStatus, w.ReceiveDate, w.FinalCost, w.Notes, "
                   "i.I4225 FROM ODQ_WorkOrders w JOIN inventory i ON i.mtag = w.mTag "
                   "ORDER BY w.wTag")) +
               rows(QStringLiteral("SELECT count(*) FROM calibration"));
    };
    const auto before = snapshot();
    closeRaw();
    appState().gConn.reset();

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QLatin1String(kChildTest),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("killed after 4 statements")))
        << output.toStdString();

    EXPECT_EQ(snapshot(), before);
    // The host is not left locked: the same close now runs to its end.
    connect();
    frm_Stuffs_Back& s = openScreen();
    s.CloseWO_Cal[1]->click();
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Closed"));
}
