// The main window's menus, toolbar and permissions, the task screens it opens,
// its compact layout, Run Quorvel and About.

#include "StartedMainFixture.h"
#include "app/MainToolBar.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the main window tests. SetUp runs StartedMain::SetUp first and then ownseed::seed on
// the fixture, so every test here begins after both.
class MainMenus : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        ownseed::seed(*this);
    }
    // Returns the texts of the entries a user would see, in menu order. Hidden actions are skipped
    // and each visible separator becomes "-", so a hidden separator drops out too. For the plain
    // Tasks menu this gives Ship Stuff, Update Notes, Stuff is back, &Vendors with no "-"; with -k
    // a separator shows before &Vendors.
    static QStringList entryTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
    // Registers a screen under a fixed name for each of the nine tasks through registerStandIn.
    // The tests then read opened() to see which of those names came up, in the order they came,
    // and an empty opened() shows that no key or entry opened anything.
    static void registerAllStandIns() {
        const std::pair<Task, const char*> tasks[] = {
            {Task::ShipStuff, "ShipStuff"},
            {Task::UpdateNotes, "UpdateNotes"},
            {Task::StuffIsBack, "StuffIsBack"},
            {Task::Vendors, "Vendors"},
            {Task::GridReports, "GridReports"},
            {Task::CrystalReports, "CrystalReports"},
            {Task::FixWorkorders, "FixWorkorders"},
            {Task::Options, "Options"},
            {Task::VendorPerformance, "VendorPerformance"},
        };
        for (const auto& [task, name] : tasks)
            registerStandIn(task, QString::fromLatin1(name));
    }
};

TEST_F(MainMenus, EveryEntryHasItsCaptionAndKey) {
    auto main = makeMain();
    const struct {
        QAction* entry;
        const char* name;
        const char* caption;
        const char* key;
    } cases[] = {
        {main->mnu_Log_In, "mnu_Log_In", "&Log-in as a new user", "Ctrl+L"},
        {main->mnuLog_out, "mnuLog_out", "Log-&Out", ""},
        {main->mnuExit, "mnuExit", "E&xit", ""},
        {main->mnuShip, "mnuShip", "Ship Stuff", "F2"},
        {main->mnuUodate, "mnuUodate", "Update Notes", "F3"},
        {main->mnuUpdate, "mnuUpdate", "Stuff is back", "F4"},
        {main->mnuAddSub, "mnuAddSub", "&Vendors", "F5"},
        {main->mnuCannedReports, "mnuCannedReports", "Grid Reports", "F6"},
        {main->mnuRunCrystal, "mnuRunCrystal", "Crystal Reports", "F7"},
        {main->mnuVendorPerformance, "mnuVendorPerformance", "Vendor Performance", "F8"},
        {main->mnuRunQuorvel, "mnuRunQuorvel", "Run Quorvel", "Ctrl+T"},
        {main->mnuFixWorkorders, "mnuFixWorkorders", "Fix Workorders", "Ctrl+F"},
        {main->mnuOptions, "mnuOptions", "&Options", "Ctrl+O"},
        {main->mnuHelpAbout, "mnuHelpAbout", "&About ", ""},
        {main->mnuTmpLoadVendors, "mnuTmpLoadVendors", "Tmp - Load Vendors", ""},
        {main->mnuTmpDeleteVendors, "mnuTmpDeleteVendors", "Tmp - Delete all vendors", ""},
        {main->mnuTmpDeleteWorkorders, "mnuTmpDeleteWorkorders", "Tmp - Delete all workorders", ""},
        {main->mnuTmpRemoveTables, "mnuTmpRemoveTables", "Tmp - Remove all ODQ Tables", ""},
    };
    // Each entry's caption, shortcut and object name are checked together. An empty key string
    // gives an empty QKeySequence, so entries listed with "" must carry no shortcut at all.
    // Captions are compared exactly, including the trailing space of &About.
    for (const auto& c : cases) {
        EXPECT_EQ(c.entry->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.entry->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.caption;
        // findChild by that name must return this very action, so no other action of the window
        // can be found first under the same name.
        EXPECT_EQ(main->findChild<QAction*>(QString::fromLatin1(c.name)), c.entry) << c.name;
    }
    // The top-level menu titles in the order the menu bar holds them; there are exactly five.
    QStringList titles;
    for (QAction* a : main->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Tasks", "&Reports", "T&ools", "&Help"}));
}

// Without -k the maintenance entries are hidden, along with the separator before &Vendors and one
// of the two in Tools, so entryTexts drops them. With -k the four Tmp entries appear in Tools
// between two separators.
TEST_F(MainMenus, MaintenanceEntriesShowOnlyWithK) {
    auto plain = makeMain();
    EXPECT_EQ(entryTexts(plain->mnuTasks),
              (QStringList{"Ship Stuff", "Update Notes", "Stuff is back", "&Vendors"}));
    EXPECT_EQ(entryTexts(plain->mnuTools),
              (QStringList{"Run Quorvel", "-", "Fix Workorders", "&Options"}));
    auto maintenance = makeMain(QStringLiteral("-k"));
    EXPECT_EQ(entryTexts(maintenance->mnuTasks),
              (QStringList{"Ship Stuff", "Update Notes", "Stuff is back", "-", "&Vendors"}));
    EXPECT_EQ(entryTexts(maintenance->mnuTools),
              (QStringList{"Run Quorvel", "-", "Tmp - Load Vendors", "Tmp - Delete all vendors",
                           "Tmp - Delete all workorders", "Tmp - Remove all ODQ Tables", "-",
                           "Fix Workorders", "&Options"}));
    // Reports and Help are only checked with -k, and the lists expected there hold no maintenance
    // entries.
    EXPECT_EQ(entryTexts(maintenance->mnuReports),
              (QStringList{"Grid Reports", "Crystal Reports", "Vendor Performance"}));
    EXPECT_EQ(entryTexts(maintenance->mnuHelp), (QStringList{"&Contents", "&About "}));
}

TEST_F(MainMenus, ToolbarHoldsTheFiveTaskButtonsInARow) {
    auto main = start();
    const struct {
        QToolButton* button;
        const char* name;
        const char* caption;
        const char* tip;
    } cases[] = {
        {main->cmd_Check_Out, "cmd_Check_Out", "&Ship Stuff", "Ship items to external vendors"},
        {main->cmd_Notes, "cmd_Notes", "&Notes", "Update notes"},
        {main->cmdCheck_in, "cmdCheck_in", "Stuff is &Back", "Close work orders"},
        {main->cmd_Vendors, "cmd_Vendors", "&Vendors", "View, add and update vendors"},
        {main->cmd_Rpt, "cmd_Rpt", "&Reports", "View and print reports"},
    };
    EXPECT_EQ(main->tbToolBar->objectName(), QStringLiteral("tbToolBar"));
    // The toolbar height uses the same Twips conversion as the buttons. A 20-twip top plus the
    // 1095-twip button height is 1115 twips, which fits inside 1120.
    EXPECT_EQ(main->tbToolBar->height(), Twips::toPixelsY(1120));
    // The buttons sit in one row starting 60 twips in. Each next button must start at the pixel
    // after the previous one's right edge (QRect::right is x + width - 1), so the buttons touch
    // with no gap.
    int left = Twips::toPixelsX(60);
    for (const auto& c : cases) {
        EXPECT_EQ(main->findChild<QToolButton*>(QString::fromLatin1(c.name)), c.button);
        EXPECT_EQ(c.button->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.button->toolTip(), QString::fromLatin1(c.tip));
        EXPECT_FALSE(c.button->icon().isNull()) << c.name;
        EXPECT_EQ(c.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(c.button->size(), Twips::toPixels(1215, 1095)) << c.name;
        EXPECT_EQ(c.button->pos(), QPoint(left, Twips::toPixelsY(20))) << c.name;
        // The next expected x is taken from the actual geometry, so rounding in one button's size
        // cannot push the others out of step.
        left = c.button->geometry().right() + 1;
    }
    // The logo is visible at the size start() leaves the window; the narrow-window test shows that
    // the logo needs enough width.
    EXPECT_FALSE(main->windowIcon().isNull());
    EXPECT_TRUE(main->pic_NorvaneLogo->isVisible());
}

// Logs in once per user id and checks what each user may use, the mode label, the segregate notice
// and the status line. demo and qvlower are the only rows with neither a mode label nor a notice.
// qvlower's segregate shows as lower-case qv, yet it behaves like demo's QV.
TEST_F(MainMenus, PermissionsFollowTheUser) {
    const struct {
        const char* uid;
        bool tasks;   // Tasks menu with Ship Stuff, Notes, Stuff is Back
        bool toolsUp; // Fix Workorders and Options
        // lbl_Mode's exact text, or nullptr when the label must be hidden; every text ends in a
        // space.
        const char* mode;
        const char* segregate; // the notice, if any
        const char* user;      // the status line's right end
    } cases[] = {
        {hoststub::kDemoUid, true, true, nullptr, nullptr, "demo, QV, level 5"},
        {hoststub::kLookOnlyUid, false, false, "Look only ", nullptr, "viewer, QV, level 0"},
        {hoststub::kLab1Uid, true, false, "Segregate: LAB1 ", "LAB1", "lab1tech, LAB1, level 2"},
        {hoststub::kLab2Uid, true, false, "Segregate: LAB2 ", "LAB2", "lab2tech, LAB2, level 3"},
        {hoststub::kStdUid, true, true, "Segregate: STD ", "STD", "stdkeeper, STD, level 4"},
        {hoststub::kLowerSegUid, true, true, nullptr, nullptr, "qvlower, qv, level 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        // Each case starts from fresh application state, so one user's login leaves nothing behind
        // for the next.
        resetAppState();
        // script.prompts() keeps every prompt of the whole test, so only the prompts after this
        // index belong to this login.
        const int promptsBefore = int(script.prompts().size());
        auto main = startAs(c.uid);
        ASSERT_TRUE(appState().gLoggedIn);
        EXPECT_EQ(main->mnuTasks->isEnabled(), c.tasks);
        // The Tasks entries include &Vendors (mnuAddSub), which follows c.tasks, while the Vendors
        // toolbar button below stays enabled for every user.
        for (QAction* a : {main->mnuShip, main->mnuUodate, main->mnuUpdate, main->mnuAddSub})
            EXPECT_EQ(a->isEnabled(), c.tasks) << a->objectName().toStdString();
        EXPECT_EQ(main->cmd_Check_Out->isEnabled(), c.tasks);
        EXPECT_EQ(main->cmd_Notes->isEnabled(), c.tasks);
        EXPECT_EQ(main->cmdCheck_in->isEnabled(), c.tasks);
        // Vendors and Reports stay usable for everyone.
        EXPECT_TRUE(main->cmd_Vendors->isEnabled());
        EXPECT_TRUE(main->cmd_Rpt->isEnabled());
        EXPECT_TRUE(main->mnuReports->isEnabled());
        EXPECT_TRUE(main->mnuTools->isEnabled());
        EXPECT_TRUE(main->mnuRunQuorvel->isEnabled());
        // Fix Workorders and Options follow the level: in this table they are enabled at levels 4
        // and 5 and disabled at levels 0, 2 and 3.
        EXPECT_EQ(main->mnuFixWorkorders->isEnabled(), c.toolsUp);
        EXPECT_EQ(main->mnuOptions->isEnabled(), c.toolsUp);
        EXPECT_EQ(main->lbl_Mode->isVisible(), c.mode != nullptr);
        if (c.mode) {
            EXPECT_EQ(main->lbl_Mode->text(), QString::fromLatin1(c.mode));
        }
        // The label's blue is checked for every user, even when the label is hidden.
        EXPECT_EQ(main->lbl_Mode->palette().color(QPalette::WindowText), QColor(0, 0, 192));
        EXPECT_EQ(main->lbl_User->text(), QString::fromLatin1(c.user));
        EXPECT_TRUE(main->lbl_User->isVisible());
        // A segregate user gets exactly one Information prompt naming the segregate; users without
        // a segregate get none.
        const QList<ui::Prompt> shown = script.prompts().mid(promptsBefore);
        if (c.segregate) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().text,
                      QStringLiteral("The system manager has assigned you to the \"%1\" "
                                     "segregate.\n\nYou will only be able to ship, receive or "
                                     "report on items from this segregate.")
                          .arg(QString::fromLatin1(c.segregate)));
            EXPECT_EQ(shown.first().icon, ui::Icon::Information);
            EXPECT_EQ(shown.first().title, QStringLiteral("Notice..."));
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

TEST_F(MainMenus, LookOnlyUserOfASegregateSaysSo) {
    // With lab1tech at level 0, the mode label shows the segregate and look-only together in one
    // text. Tasks goes grey as for any look-only user, while Vendors stays usable.
    exec(QStringLiteral("UPDATE userlist SET qvlevel = '0' WHERE qvuser = 'lab1tech'"));
    auto main = startAs(hoststub::kLab1Uid);
    EXPECT_EQ(main->lbl_Mode->text(), QStringLiteral("Segregate: LAB1 (look only) "));
    EXPECT_FALSE(main->mnuTasks->isEnabled());
    EXPECT_TRUE(main->cmd_Vendors->isEnabled());
}

// A grey command tells why: its tooltip, and the status line when its key is
// pressed; the key opens nothing.
TEST_F(MainMenus, GreyCommandsSayWhy) {
    // Screens are registered so that a grey command that did open one would show up in opened() at
    // the end.
    registerAllStandIns();
    const QString ship = QStringLiteral("Look-only users cannot ship");
    const QString notes = QStringLiteral("Look-only users cannot update notes");
    const QString receive = QStringLiteral("Look-only users cannot receive items");
    const QString fix = QStringLiteral("Fix Workorders needs level 4 or more");
    const QString options = QStringLiteral("Options needs level 4 or more");
    auto main = startAs(hoststub::kLookOnlyUid);
    // Actions and tool buttons share no base class with toolTip(), so the tips are read through
    // QObject::property, which both expose as "toolTip".
    const std::pair<QObject*, QString> tips[] = {
        {main->mnuShip, ship},
        {main->cmd_Check_Out, ship},
        {main->mnuUodate, notes},
        {main->cmd_Notes, notes},
        {main->mnuUpdate, receive},
        {main->cmdCheck_in, receive},
        {main->mnuFixWorkorders, fix},
        {main->mnuOptions, options},
        // Usable commands keep their own tips.
        {main->cmd_Vendors, QStringLiteral("View, add and update vendors")},
        {main->cmd_Rpt, QStringLiteral("View and print reports")},
    };
    for (const auto& [control, tip] : tips)
        EXPECT_EQ(control->property("toolTip").toString(), tip)
            << control->objectName().toStdString();

    // The shortcut of each grey command. Pressing it must put the same reason in the status bar
    // that its tooltip gives.
    const struct {
        QKeySequence key;
        QString said;
    } keys[] = {
        {QKeySequence(Qt::Key_F2), ship},
        {QKeySequence(Qt::Key_F3), notes},
        {QKeySequence(Qt::Key_F4), receive},
        {QKeySequence(Qt::CTRL | Qt::Key_F), fix},
        {QKeySequence(Qt::CTRL | Qt::Key_O), options},
    };
    // Window shortcuts only fire in the active window, so the main window is made active first.
    QApplication::setActiveWindow(main.get());
    for (const auto& k : keys) {
        // The message is cleared each time, so that a message left by the previous key cannot
        // satisfy this one.
        main->statusBar()->clearMessage();
        QTest::keySequence(main.get(), k.key);
        EXPECT_EQ(main->statusBar()->currentMessage(), k.said) << k.key.toString().toStdString();
    }
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(MainMenus, TheReasonFollowsTheUser) {
    registerAllStandIns();
    // At level 2 the user may ship, so Ship Stuff keeps its own tip while Options shows the level
    // reason. The reason is chosen per user and per command.
    auto main = startAs(hoststub::kLab1Uid); // level 2
    EXPECT_EQ(main->cmd_Check_Out->toolTip(), QStringLiteral("Ship items to external vendors"));
    EXPECT_EQ(main->mnuOptions->toolTip(), QStringLiteral("Options needs level 4 or more"));
    QApplication::setActiveWindow(main.get());
    QTest::keySequence(main.get(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("Fix Workorders needs level 4 or more"));
    EXPECT_TRUE(opened().isEmpty());

    // After log-out every command gives the log-in reason, by tooltip and by key. That includes
    // Vendors and Grid Reports, which any logged-in user keeps.
    main->mnuLog_out->trigger();
    const QString logIn = QStringLiteral("Log in first: File > Log-in as a new user (Ctrl+L)");
    EXPECT_EQ(main->cmd_Vendors->toolTip(), logIn);
    EXPECT_EQ(main->mnuCannedReports->toolTip(), logIn);
    QApplication::setActiveWindow(main.get());
    // F5 is the Vendors key; here it opens nothing and shows the reason instead.
    QTest::keyClick(main.get(), Qt::Key_F5);
    EXPECT_EQ(main->statusBar()->currentMessage(), logIn);
    EXPECT_TRUE(opened().isEmpty());
}

// Locking greys the Tasks, Reports and Tools menus, the five buttons and the status labels, keeps
// File and Help, and makes the keys do nothing. Unlocking restores each command's own right and
// the red overdue figure.
TEST_F(MainMenus, LockedMenusTakeTheirKeysAndColoursWithThem) {
    registerAllStandIns();
    auto main = start();
    // The red overdue colour is only expected when some items are overdue, so the seeded data must
    // have at least one.
    ASSERT_GT(appState().gItemsOverdue, 0);
    EXPECT_EQ(main->lbl_Metrics[1]->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(main->lbl_Metrics[0]->palette().color(QPalette::WindowText), QColor(Qt::black));

    main->LockMenu(false);
    for (QMenu* m : {main->mnuTasks, main->mnuReports, main->mnuTools})
        EXPECT_FALSE(m->isEnabled()) << m->objectName().toStdString();
    EXPECT_TRUE(main->mnuFile->isEnabled());
    EXPECT_TRUE(main->mnuHelp->isEnabled());
    for (QToolButton* b : {main->cmd_Check_Out, main->cmd_Notes, main->cmdCheck_in,
                           main->cmd_Vendors, main->cmd_Rpt})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Locked labels take the application palette's disabled Text colour, whatever colour they had
    // before, the red overdue figure included.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (QLabel* l :
         {main->lbl_Mode, main->lbl_Metrics[0], main->lbl_Metrics[1], main->lbl_Metrics[2]})
        EXPECT_EQ(l->palette().color(QPalette::WindowText), grey);
    // Fix Workorders keeps its own right for when the menu opens again.
    EXPECT_FALSE(main->mnuFixWorkorders->isEnabled());

    QApplication::setActiveWindow(main.get());
    // F2 (Ship Stuff), F5 (Vendors), F6 (Grid Reports) and Ctrl+O (Options) cover all three locked
    // menus, and none of them may open a screen.
    for (int key : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F6})
        QTest::keyClick(main.get(), Qt::Key(key));
    QTest::keyClick(main.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(opened().isEmpty());

    main->LockMenu(true);
    EXPECT_TRUE(main->mnuFixWorkorders->isEnabled());
    EXPECT_EQ(main->lbl_Metrics[1]->palette().color(QPalette::WindowText), QColor(Qt::red));
    // After unlocking, F5 opens Vendors and Ctrl+O opens Options, recorded in that order.
    QTest::keyClick(main.get(), Qt::Key_F5);
    // The closed screen leaves no window active here; a user's click would.
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened(), (QStringList{"Vendors", "Options"}));
}

TEST_F(MainMenus, LogOutLocksAndClearsTheStatus) {
    // Log-out locks the window and also empties the status: the mode label is hidden and the
    // figures and user text are cleared. File and its log-in entry stay usable so the user can log
    // in again.
    auto main = startAs(hoststub::kLab1Uid);
    main->mnuLog_out->trigger();
    EXPECT_FALSE(main->mnuTasks->isEnabled());
    EXPECT_FALSE(main->cmd_Vendors->isEnabled());
    EXPECT_FALSE(main->lbl_Mode->isVisible());
    for (QLabel* l : main->lbl_Metrics)
        EXPECT_EQ(l->text(), QString());
    EXPECT_EQ(main->lbl_User->text(), QString());
    EXPECT_TRUE(main->mnuFile->isEnabled());
    EXPECT_TRUE(main->mnu_Log_In->isEnabled());
}

TEST_F(MainMenus, LogInFromTheMenuUnlocksAndRefreshesTheFigures) {
    auto main = start();
    // The start-up user sees all 6 items out. Logging in again through the menu as lab1tech
    // recounts for segregate LAB1, giving 4 out and 2 overdue, and applies that user's level 2
    // limits.
    ASSERT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("6 items are out."));
    main->mnuLog_out->trigger();
    logOnAs(QStringLiteral("lab1tech"), password("lab1tech"));
    main->mnu_Log_In->trigger();
    EXPECT_TRUE(main->mnuTasks->isEnabled());
    EXPECT_EQ(main->lbl_Mode->text(), QStringLiteral("Segregate: LAB1 "));
    EXPECT_EQ(main->lbl_User->text(), QStringLiteral("lab1tech, LAB1, level 2"));
    EXPECT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("4 items are out."));
    // The overdue text is compared exactly, including its leading space.
    EXPECT_EQ(main->lbl_Metrics[1]->text(), QStringLiteral(" 2 are overdue."));
    EXPECT_EQ(appState().gItemsOut, 4);
    EXPECT_FALSE(main->mnuOptions->isEnabled());
}

TEST_F(MainMenus, FirstLogInFromTheMenuLoadsWhatTheStartUpCouldNot) {
    // Start-up gets a login file and its log-on is then cancelled, so the window starts logged out
    // with no options loaded. The first log-in from the menu must then load the options, the
    // customisation records and the non-work days, as well as unlock and count.
    writeLogin(QStringLiteral("dsn=SendawayTest"));
    cancelLogOn();
    auto main = start();
    ASSERT_FALSE(appState().gLoggedIn);
    ASSERT_EQ(appState().gOpt_Phrase_Out, QString());

    logOnAs(QStringLiteral("demo"), password("demo"));
    main->mnu_Log_In->trigger();
    const AppState& s = appState();
    EXPECT_TRUE(s.gLoggedIn);
    EXPECT_EQ(s.gOpt_Phrase_Out, QStringLiteral("@Vendor"));
    EXPECT_GT(s.grs_Customiz.recordCount(), 0);
    EXPECT_FALSE(s.gNonWorkDays.isEmpty());
    EXPECT_TRUE(main->mnuTasks->isEnabled());
    EXPECT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("6 items are out."));
    // errorLocations stays empty, so nothing in that late loading reported an error.
    EXPECT_TRUE(errorLocations().isEmpty());
}

// --- Task screens --------------------------------------------------------

TEST_F(MainMenus, TaskScreensOpenModallyWithTheMenusLockedWhereTheyAskForIt) {
    // Covers every route to every task screen. Each screen must open modal and parented to the
    // main window, with the window locked while it is open (except for Fix Workorders and Options)
    // and unlocked once it closes.
    registerAllStandIns();
    auto main = start();
    QMap<QString, bool> lockedWhileOpen;
    // Runs for each modal QDialog while it is open and records, under the screen's name, whether
    // the Vendors button was disabled at that moment.
    script.onEveryModal(QStringLiteral("QDialog"), [&](QDialog& d) {
        lockedWhileOpen[d.objectName()] = !main->cmd_Vendors->isEnabled();
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.parentWidget(), main.get());
    });
    const struct {
        std::function<void()> open;
        const char* screen;
        bool locked;
    } cases[] = {
        {[&] { main->mnuShip->trigger(); }, "ShipStuff", true},
        {[&] { main->cmd_Check_Out->click(); }, "ShipStuff", true},
        {[&] { main->mnuUodate->trigger(); }, "UpdateNotes", true},
        {[&] { main->cmd_Notes->click(); }, "UpdateNotes", true},
        {[&] { main->mnuUpdate->trigger(); }, "StuffIsBack", true},
        {[&] { main->cmdCheck_in->click(); }, "StuffIsBack", true},
        {[&] { main->mnuAddSub->trigger(); }, "Vendors", true},
        {[&] { main->cmd_Vendors->click(); }, "Vendors", true},
        {[&] { main->mnuCannedReports->trigger(); }, "GridReports", true},
        {[&] { main->mnuRunCrystal->trigger(); }, "CrystalReports", true},
        {[&] { main->mnuVendorPerformance->trigger(); }, "VendorPerformance", true},
        {[&] { main->mnuFixWorkorders->trigger(); }, "FixWorkorders", false},
        {[&] { main->mnuOptions->trigger(); }, "Options", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.screen);
        const int before = int(opened().size());
        c.open();
        // Each route must add exactly one name to opened().
        ASSERT_EQ(opened().size(), before + 1) << c.screen;
        EXPECT_EQ(opened().last(), name);
        // The menu route and the button route to the same screen write the same key, so the value
        // is checked right after each open.
        EXPECT_EQ(lockedWhileOpen.value(name), c.locked) << c.screen;
        // Unlocked again afterwards.
        EXPECT_TRUE(main->cmd_Vendors->isEnabled()) << c.screen;
        EXPECT_TRUE(main->mnuTasks->isEnabled()) << c.screen;
    }
    // The seeded data has vendors and open work orders, so no route stops at a notice first.
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(errorLocations().isEmpty());
}

// Opens the program's own Vendors screen rather than a registered one. It must open as
// frm_Vendors, lock both the button and Tasks while open, and unlock once it is rejected.
TEST_F(MainMenus, TheVendorScreenIsThePrograms) {
    // The screen remembers where it was; not in the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    TaskScreens::registerProgramScreens();
    auto main = start();
    bool lockedWhileOpen = false;
    script.onModal(QStringLiteral("frm_Vendors"), [&](QDialog& d) {
        lockedWhileOpen = !main->cmd_Vendors->isEnabled() && !main->mnuTasks->isEnabled();
        // Rejecting closes the modal screen, so the click returns.
        d.reject();
    });
    main->cmd_Vendors->click();
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_Vendors")).size(), 1);
    EXPECT_TRUE(lockedWhileOpen);
    EXPECT_TRUE(main->cmd_Vendors->isEnabled());
    EXPECT_TRUE(errorLocations().isEmpty());
    // Test mode is switched off again so later tests use the ordinary standard paths.
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(MainMenus, ScreensThatDoNotExistYetOpenNothing) {
    // With no screens registered, each of these entries opens no dialog, shows no prompt and
    // leaves the window unlocked.
    auto main = start();
    for (QAction* a :
         {main->mnuShip, main->mnuUodate, main->mnuUpdate, main->mnuAddSub, main->mnuCannedReports,
          main->mnuRunCrystal, main->mnuFixWorkorders, main->mnuOptions})
        a->trigger();
    EXPECT_TRUE(script.dialogs().isEmpty());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(main->mnuTasks->isEnabled());
    EXPECT_TRUE(main->cmd_Rpt->isEnabled());
}

TEST_F(MainMenus, AScreenThatClosesItselfWhileOpeningIsNoError) {
    // A factory that returns an empty pointer means the screen gave up while opening. The click
    // must then show nothing and still leave the window unlocked.
    TaskScreens::registerScreen(Task::StuffIsBack,
                                [](QWidget*) { return std::unique_ptr<QDialog>(); });
    auto main = start();
    main->cmdCheck_in->click();
    EXPECT_TRUE(script.dialogs().isEmpty());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(main->cmd_Vendors->isEnabled());
}

TEST_F(MainMenus, ScreensGetTheMainWindowsServices) {
    TaskScreens::Context seen;
    // This factory overload takes the whole Context. The Context is copied out so the modal
    // callback can use the main window's lockMenu and showMetrics.
    TaskScreens::registerScreen(Task::ShipStuff, [&](const TaskScreens::Context& c) {
        seen = c;
        return std::make_unique<QDialog>(c.parent);
    });
    auto main = start();
    bool lockedByScreen = false;
    QString figuresSeen;
    script.onModal(QStringLiteral("QDialog"), [&](QDialog&) {
        // The screen locks the window itself through its Context.
        seen.lockMenu(false);
        lockedByScreen = !main->mnuTasks->isEnabled();
        // The screen changed the work orders and asks for fresh figures.
        runAsManager(
            QStringLiteral("delete from qv.ODQ_WorkOrders where WorkOrderNumber = 'WO-1001'"));
        // Deleting WO-1001 drops the count from 6 to 5, so the 5 checked below proves that
        // showMetrics read the database again rather than redrawing old figures.
        seen.showMetrics();
        figuresSeen = main->lbl_Metrics[0]->text();
    });
    main->cmd_Check_Out->click();
    EXPECT_EQ(seen.parent, main.get());
    EXPECT_TRUE(lockedByScreen);
    EXPECT_EQ(figuresSeen, QStringLiteral("5 items are out."));
    // Tasks is enabled again after the screen closes, even though the screen locked the window
    // itself.
    EXPECT_TRUE(main->mnuTasks->isEnabled());
}

TEST_F(MainMenus, ShipStuffWithoutVendorsOffersTheVendorScreen) {
    registerAllStandIns();
    runAsManager(QStringLiteral("delete from qv.ODQ_WorkOrders"));
    runAsManager(QStringLiteral("delete from qv.ODQ_Vendors"));
    auto main = start();
    // The answers are taken in order, one per prompt. The menu's prompt gets No and opens nothing;
    // the button's prompt gets Yes and opens Vendors in place of Ship Stuff.
    script.answer({ui::Answer::No, ui::Answer::Yes});
    main->mnuShip->trigger();
    EXPECT_TRUE(opened().isEmpty());
    main->cmd_Check_Out->click();
    EXPECT_EQ(opened(), QStringList{"Vendors"});
    ASSERT_EQ(script.prompts().size(), 2);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("There are no vendors. These must be added before "
                                     "shipping.\n\n\nAdd vendors now?"));
    EXPECT_EQ(p.icon, ui::Icon::Question);
    EXPECT_EQ(p.buttons, ui::Buttons::YesNo);
    // This prompt's title is Notice, without the dots that the other notices use.
    EXPECT_EQ(p.title, QStringLiteral("Notice"));
    EXPECT_TRUE(main->mnuTasks->isEnabled());
}

TEST_F(MainMenus, NotesAndStuffIsBackNeedAnOpenWorkOrder) {
    // With every work order closed, both routes to Update Notes and both routes to Stuff is back
    // each warn once and open nothing, giving four warnings in all.
    registerAllStandIns();
    runAsManager(QStringLiteral("update qv.ODQ_WorkOrders set WorkOrderStatus = 'Closed'"));
    auto main = start();
    main->mnuUodate->trigger();
    main->cmd_Notes->click();
    main->mnuUpdate->trigger();
    main->cmdCheck_in->click();
    EXPECT_TRUE(opened().isEmpty());
    ASSERT_EQ(script.prompts().size(), 4);
    for (const ui::Prompt& p : script.prompts()) {
        EXPECT_EQ(p.text, QStringLiteral("There are no open work orders!"));
        EXPECT_EQ(p.icon, ui::Icon::Warning);
        EXPECT_EQ(p.title, QStringLiteral("Notice..."));
    }
}

TEST_F(MainMenus, FixWorkordersRefreshesTheFigures) {
    registerAllStandIns();
    auto main = start();
    // The screen closes every work order while it is open. After it returns, the figures are
    // recounted, so the label shows the no-items text with its leading newline and nothing is
    // overdue.
    script.onModal(QStringLiteral("QDialog"), [&](QDialog&) {
        runAsManager(QStringLiteral("update qv.ODQ_WorkOrders set WorkOrderStatus = 'Closed'"));
    });
    main->mnuFixWorkorders->trigger();
    EXPECT_EQ(opened(), QStringList{"FixWorkorders"});
    EXPECT_EQ(main->lbl_Metrics[0]->text(), QStringLiteral("\nNo items out."));
    EXPECT_EQ(appState().gItemsOverdue, 0);
}

TEST_F(MainMenus, ReportsButtonPopsUpTheReportsMenuBelowIt) {
    // The Reports button pops up mnuReports with its top-left at the button's bottom-left in
    // global coordinates. The menu is hidden afterwards so the popup does not stay open.
    auto main = start();
    main->cmd_Rpt->click();
    ASSERT_TRUE(main->mnuReports->isVisible());
    EXPECT_EQ(main->mnuReports->pos(),
              main->cmd_Rpt->mapToGlobal(QPoint(0, main->cmd_Rpt->height())));
    main->mnuReports->hide();
}

// --- Layout, tools, help, closing ----------------------------------------

TEST_F(MainMenus, NarrowWindowStacksTheButtonsAndHidesTheMenus) {
    auto main = start();
    // showNormal first, so the window is in its normal state for the sizes set below.
    main->showNormal();
    // At 6000 twips wide the window goes compact: no title, no menu bar and stacked buttons. It
    // also sets its own height to 6015 twips rather than the 9000 asked for.
    main->resize(Twips::toPixelsX(6000), Twips::toPixelsY(9000));
    EXPECT_EQ(main->windowTitle(), QString());
    EXPECT_EQ(main->height(), Twips::toPixelsY(6015));
    EXPECT_FALSE(main->menuBar()->isVisible());
    for (QMenu* m :
         {main->mnuFile, main->mnuTasks, main->mnuReports, main->mnuTools, main->mnuHelp})
        EXPECT_FALSE(m->menuAction()->isVisible());
    EXPECT_TRUE(main->tbToolBar->isCompact());
    EXPECT_EQ(main->tbToolBar->pos(), QPoint(0, 0));
    int top = Twips::toPixelsY(20);
    // The stacked buttons share x = 20 twips, and each starts one pixel below the previous
    // button's bottom edge.
    for (QToolButton* b : main->tbToolBar->buttons()) {
        EXPECT_EQ(b->pos(), QPoint(Twips::toPixelsX(20), top)) << b->objectName().toStdString();
        EXPECT_TRUE(b->isVisible());
        top = b->geometry().bottom() + 1;
    }
    EXPECT_FALSE(main->pic_NorvaneLogo->isVisible());
    EXPECT_FALSE(main->tbToolBar->statusArea->isVisible());
    // The keys still work without the menu bar.
    registerStandIn(Task::Vendors, QStringLiteral("Vendors"));
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_F5);
    EXPECT_EQ(opened(), QStringList{"Vendors"});

    // Wider again: the row and the menus come back; the logo only with room.
    main->resize(Twips::toPixelsX(8000), main->height());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Sendaway"));
    EXPECT_TRUE(main->menuBar()->isVisible());
    EXPECT_TRUE(main->mnuTools->menuAction()->isVisible());
    EXPECT_FALSE(main->tbToolBar->isCompact());
    // Back in a row, cmd_Rpt is the fifth button: 60 + 4 × 1215 = 4920 twips from the left.
    EXPECT_EQ(main->cmd_Rpt->pos(), QPoint(Twips::toPixelsX(60 + 4 * 1215), Twips::toPixelsY(20)));
    EXPECT_TRUE(main->tbToolBar->statusArea->isVisible());
    // At 8000 twips there is no room for the logo. At 20000 it shows, with its right edge 150
    // twips short of the toolbar's width.
    EXPECT_FALSE(main->pic_NorvaneLogo->isVisible());
    main->resize(Twips::toPixelsX(20000), main->height());
    EXPECT_TRUE(main->pic_NorvaneLogo->isVisible());
    EXPECT_EQ(main->pic_NorvaneLogo->geometry().right() + 1 + Twips::toPixelsX(150),
              main->tbToolBar->width());
}

TEST_F(MainMenus, RunQuorvelStartsTheHostProgramWithTheLogin) {
    QTemporaryDir folder;
    // The program folder points at an empty temporary folder, so the first try finds nothing to
    // run.
    frm_Main::setProgramFolder(folder.path());
    auto main = start();
    main->mnuRunQuorvel->trigger();
    ASSERT_EQ(script.prompts().size(), 1);
    // The message shows the folder with native separators, on its own line and in quotes.
    EXPECT_EQ(script.prompts().first().text,
              QStringLiteral("Cannot locate Quorvel in directory\n\"%1\"")
                  .arg(QDir::toNativeSeparators(folder.path())));
    EXPECT_EQ(script.prompts().first().buttons, ui::Buttons::Ok);
    EXPECT_TRUE(script.startedPrograms().isEmpty());

    // An empty file with the expected name is enough for the second try to find and start the
    // program.
    QFile program(folder.filePath(QStringLiteral("quorvel.exe")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    main->mnuRunQuorvel->trigger();
    ASSERT_EQ(script.startedPrograms().size(), 1);
    EXPECT_EQ(script.startedPrograms().first().program, program.fileName());
    // The arguments are -l and a connection string with the user's id and password. The string is
    // compared exactly, including its spaces and the lower-case data source name.
    EXPECT_EQ(script.startedPrograms().first().arguments,
              (QStringList{"-l", QStringLiteral(" dsn = sendawaytest;UID=demo; PWD=") +
                                     password("demo")}));
    // The prompt count stays at one, so the second try asks nothing.
    EXPECT_EQ(script.prompts().size(), 1);
    // Cleared so that later tests do not see this folder.
    frm_Main::setProgramFolder(QString());
}

TEST_F(MainMenus, AboutShowsTheSplashForThreeSeconds) {
    auto main = start();
    main->mnuHelpAbout->trigger();
    // The three-second show is recorded by the script as one pause of 3000 ms. Afterwards the
    // splash must be hidden again.
    EXPECT_EQ(script.pauses(), QList<int>{3000});
    EXPECT_FALSE(main->pic_Splash->isVisible());
    EXPECT_EQ(main->lblBuild->text(), frm_Main::BuildLabel());
    // The splash covers the full height of the MDI area.
    EXPECT_EQ(main->pic_Splash->height(), main->mdiArea->height());
    EXPECT_TRUE(errorLocations().isEmpty());
}

} // namespace
