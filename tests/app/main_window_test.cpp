/*
 * Drives the main window through start-up, log-in, log-out and exit on a test host, then checks
 * the shared application state, which menus are enabled, the splash and the prompts the script
 * recorded. The MainWindow fixture creates the host's own tables before any window exists, so
 * start-up asks for nothing but the log-on. start() does what main() does: it builds the window
 * and then runs MDIForm_Load. Later steps use trigger() or the click handlers. Scripted answers
 * and log-on responses must be queued before the call that uses them.
 */
#include "LoginFixture.h"
#include "platform/db/DbError.h"
#include "support/OwnTablesSeed.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// A host whose own tables are in place, so that starting asks nothing more
// than the log-in does.
class MainWindow : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        // The base log-in setup runs first, and the own tables are then created through this
        // fixture, so each test starts on a host that needs only a log-on.
        ownseed::createOwnTables(*this);
    }
    // Starts the program as main() does; the start-up must not end it.
    std::unique_ptr<frm_Main> start(const QString& commandLine = {}) {
        auto main = makeMain(commandLine);
        // MDIForm_Load runs the whole start-up, log-on included. A fatal condition there throws
        // ui::ProgramEnded, which this helper does not catch, so tests that expect it build the
        // window with makeMain instead.
        main->MDIForm_Load();
        return main;
    }
    // Starts with a wrong password in the configuration, answers "Try again?"
    // with OK and fails a second time.
    std::unique_ptr<frm_Main> startFailingTwice() {
        // The wrong configured password is refused without a dialog. The queued OK answers "Try
        // again?", the queued log-on then supplies a second wrong password, and the start-up
        // reports that second refusal itself.
        writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo;pwd=wrong"));
        script.answer(ui::Answer::Ok);
        logOnAs(QStringLiteral("demo"), QStringLiteral("wrong again"));
        return start();
    }
};

TEST_F(MainWindow, StartsLoggedInWithoutAsking) {
    // A left-over system manager password is planted so the check below shows that start-up
    // empties it.
    appState().gSysMgrPassword = QStringLiteral("left over");
    auto main = start();

    EXPECT_EQ(main->windowTitle(), QStringLiteral("Sendaway"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->pic_Splash->isVisible());
    EXPECT_TRUE(main->mnuLog_out->isEnabled());
    const AppState& s = appState();
    EXPECT_TRUE(s.gLoggedIn);
    EXPECT_EQ(s.gUID, QStringLiteral("demo"));
    EXPECT_EQ(s.gSysMgrPassword, QString());
    EXPECT_EQ(s.gFieldSep, QString(QChar(31)));
    // These locale values come from the user's locale, as the next test shows by changing it.
    EXPECT_EQ(s.gLCID, 1033);
    EXPECT_EQ(s.gDateFormat, QStringLiteral("m/d/yy"));
    EXPECT_EQ(s.gReportDir, reportDir());
    EXPECT_FALSE(s.gShowCustomerMenu);
    EXPECT_EQ(s.gQuickSort, 0);
    // A fully configured log-on asks nothing: no prompt, dialog or pause is recorded, the busy
    // cursor is off and the program has not ended.
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(script.dialogs().isEmpty());
    EXPECT_TRUE(script.pauses().isEmpty());
    EXPECT_FALSE(ui::isBusy());
    EXPECT_FALSE(script.ended());
}

TEST_F(MainWindow, LocaleValuesFollowTheUsersLocale) {
    // The locale is set before start() because start-up reads it; Spanish (Mexico) is expected to
    // give 2058 and a day-first date format.
    Locale::setUserLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    start();
    EXPECT_EQ(appState().gLCID, 2058);
    EXPECT_EQ(appState().gDateFormat, QStringLiteral("dd/mm/yy"));
}

TEST_F(MainWindow, FileMenuHasTheLogInAndLogOutEntries) {
    // No MDIForm_Load runs here, because the File menu and its actions exist from construction,
    // before any log-on.
    auto main = makeMain();
    EXPECT_EQ(main->mnuFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(main->mnu_Log_In->text(), QStringLiteral("&Log-in as a new user"));
    EXPECT_EQ(main->mnu_Log_In->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    EXPECT_EQ(main->mnuLog_out->text(), QStringLiteral("Log-&Out"));
    EXPECT_EQ(main->mnuExit->text(), QStringLiteral("E&xit"));
    const QList<QAction*> entries = main->mnuFile->actions();
    // Exactly four entries with the separator third; adding an entry shifts the indices checked
    // below.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], main->mnu_Log_In);
    EXPECT_EQ(entries[1], main->mnuLog_out);
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3], main->mnuExit);
    // The actions are also found by object name, so those names must stay as written.
    EXPECT_EQ(main->findChild<QAction*>(QStringLiteral("mnu_Log_In")), main->mnu_Log_In);
    EXPECT_EQ(main->findChild<QAction*>(QStringLiteral("mnuLog_out")), main->mnuLog_out);
}

TEST_F(MainWindow, SplashShowsTheBuildWhileTheUserLogsOn) {
    writeLogin(QStringLiteral("dsn=SendawayTest"));
    bool splashShown = false;
    QString build;
    // With only the data source configured, the log-on dialog opens. Its handler records what the
    // parent window shows at that moment, then types a valid user and password and presses OK.
    script.onModal<frm_ODBCLogon>([&](frm_ODBCLogon& d) {
        // If the dialog's parent is not the main window the cast gives null, which leaves
        // splashShown false and the build text empty, so the checks fail.
        auto* main = qobject_cast<frm_Main*>(d.parentWidget());
        splashShown = main && main->pic_Splash->isVisible() && main->container_Splash->isVisible();
        build = main ? main->lblBuild->text() : QString();
        d.txtUID->setText(QStringLiteral("demo"));
        d.txtPWD->setText(password("demo"));
        d.cmdOK->click();
    });
    auto main = start();
    EXPECT_TRUE(splashShown);
    // The pattern is "Version major.minor Build patch": 3, 1 and 7 would give "Version 3.1 Build
    // 7". BuildLabel must return the same text.
    EXPECT_EQ(build, QStringLiteral("Version %1.%2 Build %3")
                         .arg(SENDAWAY_VERSION_MAJOR)
                         .arg(SENDAWAY_VERSION_MINOR)
                         .arg(SENDAWAY_VERSION_PATCH));
    EXPECT_EQ(build, frm_Main::BuildLabel());
    EXPECT_FALSE(main->pic_Splash->isVisible());
    EXPECT_TRUE(appState().gLoggedIn);
}

TEST_F(MainWindow, LoginSwitchWaitsASecondAfterLoggingIn) {
    // The -l switch brings a full connection text, so no dialog opens. After the log-in, start-up
    // makes one pause of 1000 ms, which the script records.
    start(QStringLiteral("-l ") + fullText("viewer"));
    EXPECT_EQ(appState().gUserLevel, QStringLiteral("0"));
    EXPECT_EQ(script.pauses(), QList<int>{1000});
}

TEST_F(MainWindow, CancelledLogOnIsToldAndLeavesTheWindowOpen) {
    writeLogin(QStringLiteral("dsn=SendawayTest"));
    // The queued cancel closes the log-on dialog. At start-up this gives one warning with an error
    // icon and leaves the window open with only Log-in usable.
    cancelLogOn();
    auto main = start();
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("Log-on failed or has been canceled\nSelect Log-in from the "
                                     "main menu."));
    EXPECT_EQ(p.icon, ui::Icon::Error);
    EXPECT_EQ(p.title, QStringLiteral("Warning"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->pic_Splash->isVisible());
    EXPECT_TRUE(main->mnuFile->isEnabled());
    EXPECT_TRUE(main->mnu_Log_In->isEnabled());
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(MainWindow, ConfigurationWithoutDataSourceEndsTheProgram) {
    writeLogin(QStringLiteral("uid=demo;pwd=x"));
    // The window is built without start() so that the ProgramEnded thrown by MDIForm_Load can be
    // checked. The single message is shown before the program ends.
    auto main = makeMain();
    EXPECT_THROW(main->MDIForm_Load(), ui::ProgramEnded);
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral("Improper formatting of \"dsn=\" on the command line "
                                         "in the Trelmo initialization file.")});
    EXPECT_TRUE(script.ended());
}

TEST_F(MainWindow, FailedRetryIsReportedByTheStartUp) {
    auto main = startFailingTwice();
    // The second refusal leaves OpenDatabase and is reported once, under the start-up's name,
    // through the error message form.
    EXPECT_EQ(errorLocations(), QStringList{QStringLiteral("frm_Main.MDIForm_Load")});
    // Label 3 of the first error form must begin with the error number and then the description
    // heading; the description text itself is not pinned.
    EXPECT_TRUE(script.dialogsOf(QStringLiteral("frm_ErrMessage"))
                    .first()
                    .labels.value(3)
                    .startsWith(QStringLiteral("Err number: -2147217843\nDescription: ")));
    // The sequence stopped: no log-on message after the report.
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral("Invalid User ID or Password, Try again?")});
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(MainWindow, LogOutClosesTheConnectionAndForgetsTheUser) {
    auto main = start();
    // conn is read again after Log-out, so the test relies on Log-out closing the connection
    // object without releasing it.
    db::Connection* conn = appState().gConn.get();
    main->mnuLog_out->trigger();
    const AppState& s = appState();
    EXPECT_FALSE(s.gLoggedIn);
    EXPECT_FALSE(conn->isOpen());
    EXPECT_EQ(s.gUID, QString());
    EXPECT_EQ(s.gPWD, QString());
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
    // The rest stays as the last log-in left it.
    EXPECT_EQ(s.gSegregate, QStringLiteral("QV"));
    EXPECT_EQ(s.gDSN, QStringLiteral("sendawaytest"));
    EXPECT_FALSE(ui::isBusy());
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(MainWindow, LogInAsAnotherUserReplacesTheUserButNotTheOptions) {
    auto main = start();
    // An option changed after start-up must survive both the log-out and the next log-in, while
    // the user's own values are replaced.
    appState().gOpt_Phrase_Out = QStringLiteral("Out for cal");
    main->mnuLog_out->trigger();

    Seen seen;
    // seen captures the values the dialog showed as it opened.
    logOnAs(QStringLiteral("lab1tech"), password("lab1tech"), &seen);
    main->mnu_Log_In->trigger();

    // The dialog opens on the configured values.
    EXPECT_EQ(seen.uid, QStringLiteral("demo"));
    const AppState& s = appState();
    EXPECT_TRUE(s.gLoggedIn);
    EXPECT_TRUE(s.gConn->isOpen());
    EXPECT_EQ(s.gUID, QStringLiteral("lab1tech"));
    EXPECT_EQ(s.gSegregate, QStringLiteral("LAB1"));
    EXPECT_EQ(s.gUserLevel, QStringLiteral("2"));
    EXPECT_EQ(s.gUserName, QStringLiteral("Pat O'Leary"));
    EXPECT_EQ(s.gOpt_Phrase_Out, QStringLiteral("Out for cal"));
    EXPECT_TRUE(main->mnuLog_out->isEnabled());
    // This user gets no Options menu, unlike the user who logged out before.
    EXPECT_FALSE(main->mnuOptions->isEnabled());
}

TEST_F(MainWindow, LogInWhileLoggedInClosesWindowsAndTheOldConnectionFirst) {
    auto main = start();
    db::Connection* old = appState().gConn.get();
    // This is a shown child dialog of the main window. Log-in must close such windows and the old
    // connection before its dialog opens, even when that dialog is then cancelled.
    QDialog child(main.get());
    child.show();
    ASSERT_TRUE(child.isVisible());

    cancelLogOn();
    main->mnu_Log_In->trigger();

    EXPECT_FALSE(child.isVisible());
    EXPECT_FALSE(old->isOpen());
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
    // One dialog and no prompt: a cancel from the menu is silent, unlike the warning at start-up.
    EXPECT_EQ(logOnDialogs(), 1);
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(MainWindow, LogInFromTheMenuNeedsADataSourceInTheConfiguration) {
    auto main = start();
    struct Case {
        QString dbLogin;
        QString message;
    };
    // Both texts end the program in the menu handler before any dialog opens. Without dsn= the
    // data source is missing, and a blank text counts as a missing section.
    const Case cases[] = {
        {QStringLiteral("uid=demo;pwd=x"),
         QStringLiteral("Missing DSN data in Trelmo.INI.\nExiting...")},
        {QStringLiteral("   "),
         QStringLiteral("Improper or missing \"[DB_login]\" section in Trelmo.INI.\nExiting...")},
    };
    for (const Case& c : cases) {
        writeLogin(c.dbLogin);
        // The handler throws ProgramEnded each time, and the same window is used for the next
        // case.
        EXPECT_THROW(main->mnu_Log_In_Click(), ui::ProgramEnded);
        EXPECT_EQ(script.prompts().last().text, c.message);
        EXPECT_EQ(script.prompts().last().icon, ui::Icon::Error);
    }
    EXPECT_EQ(logOnDialogs(), 0);
}

TEST_F(MainWindow, FailedRetryFromTheMenuIsReportedThere) {
    auto main = start();
    main->mnuLog_out->trigger();
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo;pwd=wrong"));
    // From the menu the dialog opens first, so three answers are queued in order: a wrong
    // password, OK to "Try again?", then a second wrong password.
    logOnAs(QStringLiteral("demo"), QStringLiteral("wrong"));
    script.answer(ui::Answer::Ok);
    logOnAs(QStringLiteral("demo"), QStringLiteral("wrong again"));
    main->mnu_Log_In->trigger();
    // The error is reported under the menu handler's name, not the start-up's.
    EXPECT_EQ(errorLocations(), QStringList{QStringLiteral("frm_Main.mnu_Log_In_Click")});
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
}

TEST_F(MainWindow, AfterAFailedStartTheMenuLogInShowsTheWorkspace) {
    // After the reported start-up failure, the splash is gone and Tasks stays locked until a later
    // log-in succeeds.
    auto main = startFailingTwice();
    ASSERT_EQ(errorLocations(), QStringList{QStringLiteral("frm_Main.MDIForm_Load")});
    EXPECT_FALSE(main->pic_Splash->isVisible());
    EXPECT_FALSE(main->mnuTasks->isEnabled());

    logOnAs(QStringLiteral("demo"), password("demo"));
    main->mnu_Log_In->trigger();
    EXPECT_TRUE(appState().gLoggedIn);
    EXPECT_FALSE(main->pic_Splash->isVisible());
    EXPECT_TRUE(main->mnuTasks->isEnabled());
    // A filled label 0 shows that the figures were counted after this log-in.
    EXPECT_FALSE(main->lbl_Metrics[0]->text().isEmpty());
}

TEST_F(MainWindow, ACancelledLogInFromTheMenuLocksTheTasksAndEmptiesTheFigures) {
    auto main = start();
    ASSERT_TRUE(main->mnuTasks->isEnabled());
    ASSERT_FALSE(main->lbl_Metrics[0]->text().isEmpty());
    cancelLogOn();
    main->mnu_Log_In->trigger();
    // A cancelled menu log-in closes the connection, locks the task menus and buttons and empties
    // the figures, leaving Log-in available.
    EXPECT_FALSE(appState().gConn->isOpen());
    EXPECT_FALSE(main->mnuTasks->isEnabled());
    EXPECT_FALSE(main->mnuUpdate->isEnabled());
    EXPECT_FALSE(main->cmdCheck_in->isEnabled());
    EXPECT_TRUE(main->lbl_Metrics[0]->text().isEmpty());
    EXPECT_TRUE(main->mnu_Log_In->isEnabled());
    // F4 (Stuff is back) has nothing to ask the closed connection.
    main->mnuUpdate->trigger();
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(MainWindow, ExitLogsOutAndClosesTheWindow) {
    auto main = start();
    main->mnuExit->trigger();
    EXPECT_FALSE(main->isVisible());
    // Exit goes further than Log-out: gConn is released, not only closed.
    EXPECT_EQ(appState().gConn, nullptr);
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_EQ(appState().gUID, QString());
}

TEST_F(MainWindow, ClosingTheWindowLogsOut) {
    auto main = start();
    // Closing the window ends in the same state as Exit: the window is hidden, nobody is logged
    // in, the user is forgotten and the connection is released.
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_EQ(appState().gUID, QString());
    EXPECT_EQ(appState().gConn, nullptr);
}

} // namespace
