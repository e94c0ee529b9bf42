// Creating the program's own tables at start-up as the system manager, and the
// maintenance entries that empty or remove them.

#include "StartedMainFixture.h"
#include "app/OwnTableSetup.h"
#include "platform/db/Recordset.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QToolButton>

namespace {

// The three tables ownTablesPresent counts; the two history tables are checked one by one where a
// test needs them.
const QStringList kOwnTables = {QStringLiteral("ODQ_Vendors"), QStringLiteral("ODQ_WorkOrders"),
                                QStringLiteral("ODQ_Options")};
// Index names joined with '|' in name order, the form the group_concat queries below return.
const QString kAllIndexes = QStringLiteral("ODQ_WorkOrders_Open|ODQ_WorkOrders_OpenItem|"
                                           "ODQ_WorkOrders_Shipped|ODQ_WorkOrders_StatusShipped");
const QString kSampleQuestion = QStringLiteral("Would you like to load the sample vendor list?");

class OwnTables : public StartedMain {
protected:
    // Returns 0 to 3, one for each name in kOwnTables found in the database.
    int ownTablesPresent() {
        int n = 0;
        for (const QString& t : kOwnTables)
            n += tableExists(t) ? 1 : 0;
        return n;
    }
    // The vendors and work orders the seed put in, still there.
    bool seedIntact() {
        // Compares row counts only, against the sizes of the seed's lists, so a changed row with
        // the count kept would still pass.
        return count(QStringLiteral("ODQ_Vendors")) == ownseed::vendors().size() &&
               count(QStringLiteral("ODQ_WorkOrders")) == ownseed::workOrders().size();
    }
};

// Empty database on first start: the queued manager credentials answer the initialise dialog and
// No answers the sample-vendor question, in that order.
TEST_F(OwnTables, FirstStartAsksForTheSystemManagerAndCreatesEverything) {
    answerManager();
    script.answer(ui::Answer::No); // no sample vendors
    auto main = start();

    ASSERT_EQ(managerDialogs(), 1);
    const ui::DialogRecord& asked = script.dialogsOf(QStringLiteral("frm_GetQVpassword")).first();
    EXPECT_EQ(asked.title, QStringLiteral("Initilize..."));
    EXPECT_TRUE(asked.labels.contains(QStringLiteral(
        "The database must be initilized.\nExisting Quorvel data will not be altered.\n\nLog-in "
        "as the System Manager.")));
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& sample = script.prompts().first();
    EXPECT_EQ(sample.text, kSampleQuestion);
    EXPECT_EQ(sample.icon, ui::Icon::Question);
    EXPECT_EQ(sample.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(sample.title, QStringLiteral("Notice..."));

    EXPECT_EQ(ownTablesPresent(), 3);
    EXPECT_TRUE(tableExists(QStringLiteral("ODQ_WorkOrderHistory")));
    EXPECT_TRUE(tableExists(QStringLiteral("ODQ_PromisedReturns")));
    EXPECT_EQ(count(QStringLiteral("ODQ_Options")), 1);
    EXPECT_EQ(count(QStringLiteral("ODQ_Vendors")), 0);
    // The work orders' indexes follow their table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(name, '|') FROM (SELECT name FROM "
                                    "sqlite_schema WHERE type = 'index' AND tbl_name = "
                                    "'ODQ_WorkOrders' AND name LIKE 'ODQ%' ORDER BY name)"))
                  .toString(),
              kAllIndexes);
    const AppState& s = appState();
    // The system manager's password that the initialise dialog took is kept in the application
    // state.
    EXPECT_EQ(s.gSysMgrPassword, password(hoststub::kSystemManagerUid));
    // The preset row is what the start-up loaded.
    EXPECT_TRUE(s.gOpt_UpdateStatusOn_Out);
    EXPECT_TRUE(s.gOpt_UpdateStatusOn_In);
    EXPECT_EQ(s.gOpt_StatusField, QStringLiteral("I4225"));
    EXPECT_EQ(s.gOpt_Phrase_Out, QStringLiteral("@Vendor"));
    EXPECT_EQ(s.gOpt_Phrase_In, QStringLiteral("In"));
    EXPECT_EQ(s.gOpt_CostCenterSource, QStringLiteral("I4245"));
    EXPECT_TRUE(s.gOpt_CostCenterEdit);
    EXPECT_EQ(s.gOpt_CalTypedefault, 0);
    EXPECT_EQ(s.gOpt_ServiceTypedefault, 128);
    EXPECT_EQ(s.gOpt_SaveForm_Fields, QString());
    EXPECT_EQ(s.gOpt_UserAddress, QString());
    // Start-up went on to the end.
    EXPECT_TRUE(s.gLoggedIn);
    EXPECT_TRUE(main->mnuTasks->isEnabled());
    EXPECT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("\nNo items out."));
    EXPECT_TRUE(errorLocations().isEmpty());

    // The next start finds the tables and asks nothing.
    main.reset();
    resetAppState();
    const int promptsBefore = int(script.prompts().size());
    start();
    EXPECT_EQ(managerDialogs(), 1);
    EXPECT_EQ(script.prompts().size(), promptsBefore);
    EXPECT_TRUE(appState().gLoggedIn);
}

TEST_F(OwnTables, OnlyTheMissingOptionsTableIsCreated) {
    // Seeded first, so every own table but the options one is there before start.
    ownseed::seed(*this);
    exec(QStringLiteral("DROP TABLE ODQ_Options"));
    answerManager();
    start();
    EXPECT_EQ(managerDialogs(), 1);
    // The vendor table was there: no sample vendors offered.
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_EQ(ownTablesPresent(), 3);
    EXPECT_EQ(count(QStringLiteral("ODQ_Options")), 1);
    EXPECT_TRUE(seedIntact());
    EXPECT_EQ(appState().gOpt_Phrase_Out, QStringLiteral("@Vendor"));
    EXPECT_TRUE(errorLocations().isEmpty());
}

// Seeded installation whose work-order indexes the tests remove one by one; the stored declines
// are cleared first because QSettings persists between test runs.
class WorkOrderIndexes : public OwnTables {
protected:
    void SetUp() override {
        OwnTables::SetUp();
        ownseed::seed(*this);
        // What an earlier test declined is not this test's answer.
        QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"))
            .remove(QStringLiteral("Declined work order indexes"));
    }
    QString indexes() {
        // Same query as the first-start test: the ODQ indexes of ODQ_WorkOrders, sorted and joined
        // with '|'.
        return scalar(QStringLiteral("SELECT group_concat(name, '|') FROM (SELECT name FROM "
                                     "sqlite_schema WHERE type = 'index' AND tbl_name = "
                                     "'ODQ_WorkOrders' AND name LIKE 'ODQ%' ORDER BY name)"))
            .toString();
    }
    // Starts again on the same database without clearing the script, so prompt and dialog counts
    // after a restart are running totals.
    void restart() {
        resetAppState();
        start();
    }
};

class HistoryTables : public OwnTables {
protected:
    // Seeded installation with both history tables dropped and any stored decline of them removed.
    void SetUp() override {
        OwnTables::SetUp();
        ownseed::seed(*this);
        QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"))
            .remove(QStringLiteral("Declined history tables"));
        exec(QStringLiteral("DROP TABLE ODQ_WorkOrderHistory"));
        exec(QStringLiteral("DROP TABLE ODQ_PromisedReturns"));
    }
};

// An installation made before work orders had a history is offered the
// tables; made as the system manager, they are not offered again. Declined,
// the question does not come back on this workstation.
TEST_F(HistoryTables, AreOfferedToAnExistingInstallationAndMadeAsTheSystemManager) {
    // Answers are queued in the order they are needed: Yes to the offer, then the manager
    // credentials.
    script.answer(ui::Answer::Yes);
    answerManager();
    start();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(script.prompts().first().text.contains(QStringLiteral("history")));
    EXPECT_EQ(script.prompts().first().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(managerDialogs(), 1);
    EXPECT_TRUE(tableExists(QStringLiteral("ODQ_WorkOrderHistory")));
    EXPECT_TRUE(tableExists(QStringLiteral("ODQ_PromisedReturns")));
    EXPECT_TRUE(appState().gLoggedIn);
    EXPECT_TRUE(seedIntact());
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(HistoryTables, DeclinedTheyAreNotOfferedAgain) {
    // Declined: no manager dialog opens, the tables stay missing and the user is still logged in.
    script.answer(ui::Answer::No);
    start();
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(managerDialogs(), 0);
    EXPECT_FALSE(tableExists(QStringLiteral("ODQ_WorkOrderHistory")));
    EXPECT_TRUE(appState().gLoggedIn);
    resetAppState();
    start();
    // The second start adds no prompt, so the decline was remembered; the key is removed again so
    // it cannot leak into later tests.
    EXPECT_EQ(script.prompts().size(), 1);
    QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"))
        .remove(QStringLiteral("Declined history tables"));
}

// An installation made before the indexes existed gets them when the user
// agrees and the system manager logs in; the next start asks nothing.
TEST_F(WorkOrderIndexes, MissingOnesAreOfferedAndMadeAsTheSystemManager) {
    // Removing a single index is enough to bring the offer at start.
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_Open"));
    script.answer(ui::Answer::Yes);
    answerManager();
    start();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(script.prompts().first().text.contains(QStringLiteral("Create them now?")));
    EXPECT_EQ(script.prompts().first().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(managerDialogs(), 1);
    EXPECT_EQ(indexes(), kAllIndexes);
    EXPECT_TRUE(appState().gLoggedIn);
    EXPECT_TRUE(seedIntact());

    // After the restart both counts are unchanged: all indexes exist, so nothing is offered or
    // asked.
    restart();
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(managerDialogs(), 1);
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(WorkOrderIndexes, DeclinedOnceTheyAreNotOfferedAgain) {
    // Three of the four indexes are dropped; only ODQ_WorkOrders_OpenItem is kept, and it alone
    // remains after the decline.
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_Open"));
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_Shipped"));
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_StatusShipped"));
    script.answer(ui::Answer::No);
    start();
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(managerDialogs(), 0);
    EXPECT_EQ(indexes(), QStringLiteral("ODQ_WorkOrders_OpenItem"));
    EXPECT_TRUE(appState().gLoggedIn);

    // The restart adds no prompt while the indexes are still missing, so the decline holds.
    restart();
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(appState().gLoggedIn);
}

// An item with two open work orders keeps the one-open-per-item index from
// being made: the user is told which item, nothing at all is made, and the
// offer comes again once the work orders are put right.
TEST_F(WorkOrderIndexes, AnItemOutTwiceIsNamedAndNothingIsMade) {
    // With OpenItem missing the offer names the shipped-twice case; the inserted row gives item
    // L1-0001 a second OPEN work order, for vendor kAcme.
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_OpenItem"));
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_Shipped"));
    exec(QStringLiteral("INSERT INTO ODQ_WorkOrders (wTag, WorkOrderStatus, WorkOrderNumber, "
                        "vTag, mTag) VALUES ('{DUP}', 'OPEN', 'WO-DUP', ?, ?)"),
         {QString::fromLatin1(ownseed::kAcme), ownseed::mtagOf(*this, QStringLiteral("L1-0001"))});
    const QString before = indexes();
    // Yes accepts the offer and Ok closes the warning that follows it.
    script.answer({ui::Answer::Yes, ui::Answer::Ok});
    answerManager();
    start();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_TRUE(script.prompts()[0].text.contains(QStringLiteral("shipped twice")));
    EXPECT_TRUE(script.prompts()[0].text.contains(QStringLiteral("Create them now?")));
    const ui::Prompt& told = script.prompts()[1];
    EXPECT_TRUE(told.text.contains(QStringLiteral("more than one open work order:\n\nL1-0001\n")))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("No index has been created.")));
    EXPECT_EQ(told.icon, ui::Icon::Warning);
    // Shipped was missing too and is not made either: the failure of the one-open-per-item index
    // stops the whole set.
    EXPECT_EQ(indexes(), before);
    EXPECT_TRUE(appState().gLoggedIn);
    EXPECT_TRUE(errorLocations().isEmpty());

    closeRaw();
    exec(QStringLiteral("UPDATE ODQ_WorkOrders SET WorkOrderStatus = 'Closed' WHERE wTag = "
                        "'{DUP}'"));
    closeRaw();
    script.answer(ui::Answer::Yes);
    answerManager();
    restart();
    // Two prompts from the first start plus one new offer make 3; with the duplicate closed no
    // second warning follows and all four indexes exist.
    EXPECT_EQ(script.prompts().size(), 3);
    EXPECT_EQ(indexes(), kAllIndexes);
}

// A workstation that declined the indexes that make reads faster is still
// offered the one that keeps an item from going out twice.
TEST_F(WorkOrderIndexes, DecliningTheFasterReadsIsNoAnswerToANewIndex) {
    // The decline is stored under the group key plus the lowercased DSN, the form the program
    // reads, so this start treats the faster-read indexes as declined.
    QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"))
        .setValue(QStringLiteral("Declined work order indexes/") + dsn().toLower(), true);
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_Open"));
    start();
    EXPECT_TRUE(script.prompts().isEmpty());

    // OpenItem missing brings an offer despite the stored decline; after No, the next restart adds
    // no prompt, so that decline is remembered as well.
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_OpenItem"));
    script.answer(ui::Answer::No);
    restart();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(script.prompts()[0].text.contains(QStringLiteral("shipped twice")));
    restart();
    EXPECT_EQ(script.prompts().size(), 1);
}

// Declining the password dialog only leaves the reads as they were: the user
// stays logged in.
TEST_F(WorkOrderIndexes, DecliningThePasswordKeepsTheUserLoggedIn) {
    // Yes to the offer but the password dialog is cancelled: the three other indexes stay as they
    // were and Shipped stays missing.
    exec(QStringLiteral("DROP INDEX ODQ_WorkOrders_Shipped"));
    script.answer(ui::Answer::Yes);
    cancelManager();
    start();
    EXPECT_EQ(managerDialogs(), 1);
    EXPECT_EQ(indexes(), QStringLiteral("ODQ_WorkOrders_Open|ODQ_WorkOrders_OpenItem|"
                                        "ODQ_WorkOrders_StatusShipped"));
    EXPECT_TRUE(appState().gLoggedIn);
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(OwnTables, WrongPasswordAsksAgain) {
    // First credentials are wrong; Ok retries, the second queued credentials are right, and No
    // answers the sample-vendor question, giving two prompts and two dialogs.
    answerManager(QStringLiteral("qv"), QStringLiteral("guess"));
    script.answer({ui::Answer::Ok, ui::Answer::No});
    answerManager();
    start();
    EXPECT_EQ(managerDialogs(), 2);
    ASSERT_EQ(script.prompts().size(), 2);
    const ui::Prompt& retry = script.prompts().first();
    EXPECT_EQ(retry.text, QStringLiteral("Incorrect System Manager password. Try again?"));
    EXPECT_EQ(retry.icon, ui::Icon::Question);
    EXPECT_EQ(retry.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(retry.title, QStringLiteral("Warning"));
    EXPECT_EQ(ownTablesPresent(), 3);
    EXPECT_TRUE(appState().gLoggedIn);
}

TEST_F(OwnTables, WrongPasswordNotRetriedEndsTheProgram) {
    answerManager(QStringLiteral("QV"), QStringLiteral("guess"));
    script.answer(ui::Answer::Cancel);
    // makeMain and a direct MDIForm_Load are used so that the ProgramEnded thrown by the cancelled
    // retry reaches EXPECT_THROW here.
    auto main = makeMain();
    EXPECT_THROW(main->MDIForm_Load(), ui::ProgramEnded);
    EXPECT_TRUE(script.ended());
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_EQ(ownTablesPresent(), 0);
}

// Cancelling the initialise dialog leaves the user logged out with menus and buttons disabled, one
// error prompt, and no own table created.
TEST_F(OwnTables, DecliningTheDialogLogsOutAndSaysSo) {
    cancelManager();
    auto main = start();
    const AppState& s = appState();
    EXPECT_FALSE(s.gLoggedIn);
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
    EXPECT_FALSE(main->mnu_Log_In->isEnabled());
    EXPECT_FALSE(main->mnuTasks->isEnabled());
    EXPECT_FALSE(main->mnuTools->isEnabled());
    EXPECT_FALSE(main->cmd_Vendors->isEnabled());
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              QStringLiteral("The tables for ODQ could not be created!"));
    EXPECT_EQ(script.prompts().first().icon, ui::Icon::Error);
    EXPECT_EQ(script.prompts().first().title, QStringLiteral("Notice..."));
    EXPECT_EQ(ownTablesPresent(), 0);
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(OwnTables, SampleVendorsAreOfferedOnlyToNorthAmericanLocales) {
    const struct {
        int lcid;
        bool offered;
    } cases[] = {{1033, true}, {2058, true}, {4105, true}, {2057, false}, {1031, false}};
    auto manager = asManager();
    OwnTableSetup setup({nullptr, [] {}, [] {}});
    for (const auto& c : cases) {
        appState().gLCID = c.lcid;
        const int before = int(script.prompts().size());
        // No is queued only when the question is expected, so no answer is left over for a case
        // that asks nothing.
        if (c.offered)
            script.answer(ui::Answer::No);
        setup.CreateTable_Vendors(*manager);
        EXPECT_TRUE(tableExists(QStringLiteral("ODQ_Vendors"))) << c.lcid;
        // Asked means a new prompt appeared and it is the sample question, not some other message.
        const bool asked =
            script.prompts().size() > before && script.prompts().last().text == kSampleQuestion;
        EXPECT_EQ(asked, c.offered) << c.lcid;
        // The table is dropped after each case so the next one creates it anew.
        manager->execute(QStringLiteral("drop table ODQ_Vendors"));
    }
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(OwnTables, FailedCreateIsToldAndNoSamplesOffered) {
    // The tables already exist, so both creations fail; each failure is told and no sample
    // question follows, even with a gLCID that the previous test lists as offered.
    ownseed::createOwnTables(*this);
    appState().gLCID = 1033;
    auto manager = asManager();
    OwnTableSetup setup({nullptr, [] {}, [] {}});
    setup.CreateTable_Vendors(*manager);
    setup.CreateTable_Workorders(*manager);
    EXPECT_EQ(script.promptTexts(),
              (QStringList{QStringLiteral("Create Table ODQ_Vendors - Failed"),
                           QStringLiteral("Create Table ODQ_WorkOrders - Failed")}));
    // No busy state is left behind after the failed creations.
    EXPECT_FALSE(ui::isBusy());
}

// --- Maintenance entries ------------------------------------------------

class Maintenance : public OwnTables {
protected:
    // Seeded installation started with the "-k" argument through startWithK.
    void SetUp() override {
        OwnTables::SetUp();
        ownseed::seed(*this);
    }
    std::unique_ptr<frm_Main> startWithK() { return start(QStringLiteral("-k")); }
    // Checks the last prompt: the given line, a blank line, then the rest, with a warning icon and
    // title. The ASSERT only returns from this helper, so the calling test goes on.
    void expectRefusal(const QString& firstLine) {
        ASSERT_FALSE(script.prompts().isEmpty());
        const ui::Prompt& told = script.prompts().last();
        EXPECT_TRUE(told.text.startsWith(firstLine + QStringLiteral("\n\n")))
            << told.text.toStdString();
        EXPECT_EQ(told.icon, ui::Icon::Warning);
        EXPECT_EQ(told.title, QStringLiteral("Warning"));
    }
};

// Each of the three entries is cancelled at its question, which defaults to Cancel; no manager
// dialog opens and the data and tables are untouched.
TEST_F(Maintenance, EveryEntryAsksFirstWithCancelAsDefault) {
    auto main = startWithK();
    const struct {
        QAction* entry;
        const char* question;
    } cases[] = {
        {main->mnuTmpDeleteVendors, "Really delete ALL Vendors?"},
        {main->mnuTmpDeleteWorkorders, "Really delete ALL workorders?"},
        {main->mnuTmpRemoveTables, "Really kill all Sendaway tables?"},
    };
    for (const auto& c : cases) {
        script.answer(ui::Answer::Cancel);
        c.entry->trigger();
        const ui::Prompt& p = script.prompts().last();
        EXPECT_EQ(p.text, QString::fromLatin1(c.question));
        EXPECT_EQ(p.icon, ui::Icon::Warning);
        EXPECT_EQ(p.buttons, ui::Buttons::OkCancel);
        EXPECT_EQ(p.defaultButton, ui::Answer::Cancel);
        EXPECT_EQ(p.title, QStringLiteral("Warning"));
    }
    EXPECT_EQ(script.prompts().size(), 3);
    EXPECT_EQ(managerDialogs(), 0);
    EXPECT_TRUE(seedIntact());
    EXPECT_EQ(ownTablesPresent(), 3);
}

// Ok confirms, but the work orders refer to the vendors, so the delete is refused, told, and no
// transaction is left open.
TEST_F(Maintenance, DeletingVendorsThatWorkOrdersNeedIsRefusedAndTold) {
    auto main = startWithK();
    script.answer(ui::Answer::Ok);
    main->mnuTmpDeleteVendors->trigger();
    expectRefusal(QStringLiteral("The database refused to delete the vendors:"));
    EXPECT_TRUE(
        script.prompts().last().text.endsWith(QStringLiteral("\n\nNo vendor has been deleted.")));
    EXPECT_TRUE(seedIntact());
    EXPECT_TRUE(errorLocations().isEmpty());
    EXPECT_FALSE(appState().gConn->inTransaction());
}

// Work orders are emptied first so the vendor delete is not refused; the two Ok answers cover the
// two confirmations and no other prompt appears.
TEST_F(Maintenance, WorkOrdersThenVendorsCanBeDeleted) {
    auto main = startWithK();
    ASSERT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("6 items are out."));
    script.answer({ui::Answer::Ok, ui::Answer::Ok});
    main->mnuTmpDeleteWorkorders->trigger();
    main->mnuTmpDeleteVendors->trigger();
    EXPECT_EQ(count(QStringLiteral("ODQ_WorkOrders")), 0);
    EXPECT_EQ(count(QStringLiteral("ODQ_Vendors")), 0);
    EXPECT_EQ(script.prompts().size(), 2);
    // The figures follow the emptied work orders.
    EXPECT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("\nNo items out."));
    EXPECT_TRUE(main->lbl_Metrics[1]->isHidden());
}

TEST_F(Maintenance, RemovingTheTablesEndsTheProgram) {
    // Work orders are emptied beforehand as the manager so no drop is refused; that connection is
    // closed before the program starts.
    auto manager = asManager();
    manager->execute(QStringLiteral("delete from qv.ODQ_WorkOrders"));
    manager->close();
    auto main = startWithK();
    script.answer(ui::Answer::Ok);
    bool shownAsAsked = false;
    // The handler checks the dialog's title and message, then logs in as QV with the system
    // manager's password.
    script.onModal<frm_GetQVpassword>([&](frm_GetQVpassword& d) {
        shownAsAsked = d.windowTitle() == QLatin1String("Notice:") &&
                       d.lbl_Message->text() ==
                           QLatin1String("Only the System Manager can do this.\n\nLog-in as "
                                         "the System Manager.");
        d.Text_UID->setText(QStringLiteral("QV"));
        d.Text_PWD->setText(password(hoststub::kSystemManagerUid));
        d.OKButton->click();
    });
    // Called directly rather than through trigger so the ProgramEnded exception reaches
    // EXPECT_THROW; afterwards every own table is gone and the connection is closed.
    EXPECT_THROW(main->mnuTmpRemoveTables_Click(), ui::ProgramEnded);
    EXPECT_TRUE(shownAsAsked);
    EXPECT_EQ(script.prompts().last().text, QStringLiteral("Terminating"));
    EXPECT_EQ(ownTablesPresent(), 0);
    EXPECT_FALSE(tableExists(QStringLiteral("ODQ_WorkOrderHistory")));
    EXPECT_FALSE(tableExists(QStringLiteral("ODQ_PromisedReturns")));
    EXPECT_FALSE(appState().gConn->isOpen());
}

TEST_F(Maintenance, RemovalIsAllOrNothing) {
    auto main = startWithK();
    // Work orders still refer to the vendors: the first drop is refused.
    script.answer(ui::Answer::Ok);
    answerManager();
    main->mnuTmpRemoveTables->trigger();
    expectRefusal(QStringLiteral("The database refused to remove the Sendaway tables:"));
    EXPECT_EQ(ownTablesPresent(), 3);
    EXPECT_TRUE(seedIntact());
    EXPECT_FALSE(script.ended());
    EXPECT_TRUE(appState().gConn->isOpen());

    // A later drop fails: the earlier ones are undone too.
    auto manager = asManager();
    manager->execute(QStringLiteral("delete from qv.ODQ_WorkOrders"));
    manager->execute(QStringLiteral("drop table ODQ_Options"));
    manager->close();
    script.answer(ui::Answer::Ok);
    answerManager();
    main->mnuTmpRemoveTables->trigger();
    expectRefusal(QStringLiteral("The database refused to remove the Sendaway tables:"));
    // Both tables are back with the seeded vendor count, so the earlier drops were undone with the
    // failed one.
    EXPECT_TRUE(tableExists(QStringLiteral("ODQ_Vendors")));
    EXPECT_TRUE(tableExists(QStringLiteral("ODQ_WorkOrders")));
    EXPECT_EQ(count(QStringLiteral("ODQ_Vendors")), ownseed::vendors().size());
    EXPECT_FALSE(script.ended());
}

TEST_F(Maintenance, RemovalNeedsTheSystemManager) {
    auto main = startWithK();
    // No password: nothing happens.
    script.answer(ui::Answer::Ok);
    // With the password dialog cancelled, only the confirmation prompt is recorded.
    cancelManager();
    main->mnuTmpRemoveTables->trigger();
    EXPECT_EQ(script.prompts().size(), 1);
    // A wrong one is told.
    script.answer(ui::Answer::Ok);
    // Wrong credentials produce a refusal naming the failed login; two manager dialogs in all, and
    // no table removed.
    answerManager(QStringLiteral("QV"), QStringLiteral("guess"));
    main->mnuTmpRemoveTables->trigger();
    expectRefusal(QStringLiteral("The system manager could not log in:"));
    EXPECT_EQ(managerDialogs(), 2);
    EXPECT_EQ(ownTablesPresent(), 3);
    EXPECT_FALSE(script.ended());
}

TEST_F(Maintenance, LoadVendorsOffersToEmptyTheListFirst) {
    auto main = startWithK();
    // Cancel at the delete-first question leaves the vendor list as it was.
    script.answer(ui::Answer::Cancel);
    main->mnuTmpLoadVendors->trigger();
    const ui::Prompt& question = script.prompts().last();
    EXPECT_EQ(question.text, QStringLiteral("Delete the current list of 4 vendors first?"));
    EXPECT_EQ(question.icon, ui::Icon::Information);
    EXPECT_EQ(question.buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(question.title, QStringLiteral("Warning"));
    EXPECT_TRUE(seedIntact());

    // Work orders refer to the vendors: told, and nothing is loaded on top.
    script.answer(ui::Answer::Yes);
    main->mnuTmpLoadVendors->trigger();
    expectRefusal(QStringLiteral("The database refused to delete the vendors:"));
    EXPECT_TRUE(seedIntact());
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(Maintenance, LoadVendorsReplacesTheListWhenAsked) {
    auto main = startWithK();
    // Ok empties the work orders, then Yes lets the vendor list be deleted before loading; none of
    // the four seeded vendor tags remain afterwards.
    script.answer({ui::Answer::Ok, ui::Answer::Yes});
    main->mnuTmpDeleteWorkorders->trigger();
    main->mnuTmpLoadVendors->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ODQ_Vendors WHERE vTag IN (?, ?, ?, ?)"),
                     {QString::fromLatin1(ownseed::kAcme), QString::fromLatin1(ownseed::kOrvik),
                      QString::fromLatin1(ownseed::kOBrien), QString::fromLatin1(ownseed::kZenith)})
                  .toInt(),
              0);
    EXPECT_TRUE(errorLocations().isEmpty());
}

} // namespace
