// The main window's menus, toolbar and status area: what opens each task
// screen, who may use which entry, the compact layout, the status figures and
// the Tools and Help entries.

#include "CommandRules.h"
#include "FigureLink.h"
#include "HelpViewer.h"
#include "MainToolBar.h"
#include "Metrics.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "core/VbConvert.h"
#include "frm_Main.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/TableChecks.h"
#include "platform/Locale.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"
#include "schema/SampleVendors.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Asked by openShipStuff when ODQ_Vendors has no records; a Yes answer opens the Vendors screen
// instead of Ship Stuff.
const QString kNoVendors = QStringLiteral(
    "There are no vendors. These must be added before shipping.\n\n\nAdd vendors now?");
// Shared by Update Notes and Stuff is back, both of which open only when some work order has the
// status Open.
const QString kNoOpenWorkOrders = QStringLiteral("There are no open work orders!");

// Below this width (twips) the window switches to its compact layout; from
// the second one on it has room for the logo.
constexpr int kCompactBelow = 6255;
// At or above this width the toolbar shows the logo. Between kCompactBelow and this the full
// layout shows without it, so a window 8000 twips wide has the menu bar but no logo.
constexpr int kLogoFrom = 9360;
// The height, in twips, that a compact window is resized to, unless it is maximised or full
// screen.
constexpr int kCompactHeight = 6015;

// The mode label's colour while the window is unlocked. When locked, it turns grey like the
// figures.
const QColor kModeColour(0, 0, 192);

// Empty until setProgramFolder is given a folder; ProgramFolder then falls back to the
// executable's folder. Being file-level, it is shared by every frm_Main.
QString gProgramFolder;

// Uses the palette's disabled text colour, so greyed labels match disabled widgets under the
// current style.
QColor greyText() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

// Changes only the WindowText role, on a copy of the label's palette, and leaves the other roles
// as they were.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// The object name lets an entry be found by name. An empty key sequence leaves the action without
// any shortcut.
QAction* addEntry(QMenu* menu, const char* name, const char* caption,
                  const QKeySequence& key = {}) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

} // namespace

// Each Click slot is connected at the end, once every action exists. The maintenance entries are
// built in every case and only hidden without -k, so the later rules and loops can always refer to
// them.
void frm_Main::createMenus() {
    const bool maintenance = mCommandLine.maintenance;

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnu_Log_In = addEntry(mnuFile, "mnu_Log_In", "&Log-in as a new user", Qt::CTRL | Qt::Key_L);
    mnuLog_out = addEntry(mnuFile, "mnuLog_out", "Log-&Out");
    // Starts disabled, because nobody is logged in yet when the menus are built.
    mnuLog_out->setEnabled(false);
    mnuFile->addSeparator();
    mnuExit = addEntry(mnuFile, "mnuExit", "E&xit");

    mnuTasks = menuBar()->addMenu(QStringLiteral("&Tasks"));
    mnuTasks->setObjectName(QStringLiteral("mnuTasks"));
    mnuShip = addEntry(mnuTasks, "mnuShip", "Ship Stuff", Qt::Key_F2);
    mnuUodate = addEntry(mnuTasks, "mnuUodate", "Update Notes", Qt::Key_F3);
    mnuUpdate = addEntry(mnuTasks, "mnuUpdate", "Stuff is back", Qt::Key_F4);
    // Separates the three shipping and receiving entries from Vendors, and is visible only with
    // -k.
    mnuSepVendors = mnuTasks->addSeparator();
    mnuSepVendors->setObjectName(QStringLiteral("mnuSepVendors"));
    mnuSepVendors->setVisible(maintenance);
    mnuAddSub = addEntry(mnuTasks, "mnuAddSub", "&Vendors", Qt::Key_F5);

    mnuReports = menuBar()->addMenu(QStringLiteral("&Reports"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    mnuCannedReports = addEntry(mnuReports, "mnuCannedReports", "Grid Reports", Qt::Key_F6);
    mnuRunCrystal = addEntry(mnuReports, "mnuRunCrystal", "Crystal Reports", Qt::Key_F7);
    mnuVendorPerformance =
        addEntry(mnuReports, "mnuVendorPerformance", "Vendor Performance", Qt::Key_F8);

    mnuTools = menuBar()->addMenu(QStringLiteral("T&ools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuRunQuorvel = addEntry(mnuTools, "mnuRunQuorvel", "Run Quorvel", Qt::CTRL | Qt::Key_T);
    mnuTools->addSeparator();
    mnuTmpLoadVendors = addEntry(mnuTools, "mnuTmpLoadVendors", "Tmp - Load Vendors");
    mnuTmpDeleteVendors = addEntry(mnuTools, "mnuTmpDeleteVendors", "Tmp - Delete all vendors");
    mnuTmpDeleteWorkorders =
        addEntry(mnuTools, "mnuTmpDeleteWorkorders", "Tmp - Delete all workorders");
    mnuTmpRemoveTables = addEntry(mnuTools, "mnuTmpRemoveTables", "Tmp - Remove all ODQ Tables");
    // Closes the maintenance block and is hidden together with it, so that no separator is left
    // standing alone without -k.
    mnuSepMaintenance = mnuTools->addSeparator();
    mnuSepMaintenance->setObjectName(QStringLiteral("mnuSepMaintenance"));
    for (QAction* a : {mnuTmpLoadVendors, mnuTmpDeleteVendors, mnuTmpDeleteWorkorders,
                       mnuTmpRemoveTables, mnuSepMaintenance})
        a->setVisible(maintenance);
    mnuFixWorkorders =
        addEntry(mnuTools, "mnuFixWorkorders", "Fix Workorders", Qt::CTRL | Qt::Key_F);
    // Starts disabled; its SetupLevel rule in createCommandRules decides when the user may use it.
    mnuFixWorkorders->setEnabled(false);
    mnuOptions = addEntry(mnuTools, "mnuOptions", "&Options", Qt::CTRL | Qt::Key_O);
    mnuOptions->setEnabled(false);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContents = addEntry(mnuHelp, "mnuHelpContents", "&Contents", Qt::Key_F1);
    // F1 is the whole program's (Help::installKey): the menu only shows it.
    mnuHelpContents->setShortcutContext(Qt::WidgetShortcut);
    mnuHelpAbout = addEntry(mnuHelp, "mnuHelpAbout", "&About ");

    // The keys keep working in the compact layout, where the menu bar is hidden.
    for (QMenu* menu : {mnuFile, mnuTasks, mnuReports, mnuTools, mnuHelp})
        addActions(menu->actions());
    // Taken back off the window so that its F1 does not compete with the program-wide F1 key. In
    // the menu it keeps a shortcut that works only within the widget.
    removeAction(mnuHelpContents);

    connect(mnu_Log_In, &QAction::triggered, this, &frm_Main::mnu_Log_In_Click);
    connect(mnuLog_out, &QAction::triggered, this, &frm_Main::mnuLog_Out_Click);
    connect(mnuExit, &QAction::triggered, this, &frm_Main::mnuExit_Click);
    connect(mnuShip, &QAction::triggered, this, &frm_Main::mnuShip_Click);
    connect(mnuUodate, &QAction::triggered, this, &frm_Main::mnuUodate_Click);
    connect(mnuUpdate, &QAction::triggered, this, &frm_Main::mnuUpdate_Click);
    connect(mnuAddSub, &QAction::triggered, this, &frm_Main::mnuAddSub_Click);
    connect(mnuCannedReports, &QAction::triggered, this, &frm_Main::mnuCannedReports_Click);
    connect(mnuRunCrystal, &QAction::triggered, this, &frm_Main::mnuRunCrystal_Click);
    connect(mnuVendorPerformance, &QAction::triggered, this, &frm_Main::mnuVendorPerformance_Click);
    connect(mnuRunQuorvel, &QAction::triggered, this, &frm_Main::mnuRunQuorvel_Click);
    connect(mnuTmpLoadVendors, &QAction::triggered, this, &frm_Main::mnuTmpLoadVendors_Click);
    connect(mnuTmpDeleteVendors, &QAction::triggered, this, &frm_Main::mnuTmpDeleteVendors_Click);
    connect(mnuTmpDeleteWorkorders, &QAction::triggered, this,
            &frm_Main::mnuTmpDeleteWorkorders_Click);
    connect(mnuTmpRemoveTables, &QAction::triggered, this, &frm_Main::mnuTmpRemoveTables_Click);
    connect(mnuFixWorkorders, &QAction::triggered, this, &frm_Main::mnuFixWorkorders_Click);
    connect(mnuOptions, &QAction::triggered, this, &frm_Main::mnuOptions_Click);
    connect(mnuHelpContents, &QAction::triggered, this, &frm_Main::mnuHelpContents_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frm_Main::mnuHelpAbout_Click);
}

// The toolbar is built inside the central widget, and the window's button and label fields become
// aliases of widgets that the toolbar owns.
void frm_Main::createToolBar() {
    tbToolBar = new MainToolBar(centralWidget());
    cmd_Check_Out = tbToolBar->cmd_Check_Out;
    cmd_Notes = tbToolBar->cmd_Notes;
    cmdCheck_in = tbToolBar->cmdCheck_in;
    cmd_Vendors = tbToolBar->cmd_Vendors;
    cmd_Rpt = tbToolBar->cmd_Rpt;
    lbl_Mode = tbToolBar->lbl_Mode;
    lbl_Metrics = tbToolBar->lbl_Metrics;
    pic_NorvaneLogo = tbToolBar->pic_NorvaneLogo;
    // Alt+R belongs to the Reports menu while the menu bar shows.
    cmd_Rpt->setShortcut(QKeySequence());

    connect(cmd_Check_Out, &QToolButton::clicked, this, &frm_Main::cmd_Check_Out_Click);
    connect(cmd_Notes, &QToolButton::clicked, this, &frm_Main::cmd_Notes_Click);
    connect(cmdCheck_in, &QToolButton::clicked, this, &frm_Main::cmdCheck_in_Click);
    connect(cmd_Vendors, &QToolButton::clicked, this, &frm_Main::cmd_Vendors_Click);
    connect(cmd_Rpt, &QToolButton::clicked, this, &frm_Main::cmd_Rpt_Click);
    // Each link captures its own index by value, so link 0 asks for "Items out by ship date" and
    // link 1 for "Items overdue" through lbl_Metrics_Click.
    for (int i = 0; i < int(tbToolBar->figureLinks.size()); ++i)
        connect(tbToolBar->figureLinks[i], &FigureLink::activated, this,
                [this, i] { lbl_Metrics_Click(i); });
}

void frm_Main::createCommandRules() {
    using Rule = CommandRules::Rule;
    constexpr int kShownFor = 8000; // ms
    // The callback shows a rule's reason on the status line for eight seconds, for example when
    // the key of an entry that is not available is pressed.
    mRules = new CommandRules(
        this, [this](const QString& why) { statusBar()->showMessage(why, kShownFor); });
    // Each task's menu entry and its toolbar button are given the same wording, so both explain a
    // refusal the same way.
    const QString ship = QStringLiteral("ship");
    const QString notes = QStringLiteral("update notes");
    const QString receive = QStringLiteral("receive items");
    mRules->add(mnuShip, Rule::NotLookOnly, ship);
    mRules->add(mnuUodate, Rule::NotLookOnly, notes);
    mRules->add(mnuUpdate, Rule::NotLookOnly, receive);
    mRules->add(mnuAddSub, Rule::NotLookOnly,
                QStringLiteral("use the Tasks menu; the Vendors button shows the vendors"));
    mRules->add(cmd_Check_Out, Rule::NotLookOnly, ship);
    mRules->add(cmd_Notes, Rule::NotLookOnly, notes);
    mRules->add(cmdCheck_in, Rule::NotLookOnly, receive);
    // The Vendors and Reports buttons need only the unlocked state, so a look-only user can still
    // see the vendors and open the reports menu, while the Vendors menu entry stays refused.
    for (QAbstractButton* b : {cmd_Vendors, cmd_Rpt})
        mRules->add(static_cast<QAbstractButton*>(b), Rule::Unlocked);
    for (QAction* a :
         {mnuCannedReports, mnuRunCrystal, mnuVendorPerformance, mnuRunQuorvel, mnuTmpLoadVendors,
          mnuTmpDeleteVendors, mnuTmpDeleteWorkorders, mnuTmpRemoveTables})
        mRules->add(a, Rule::Unlocked);
    // Fix Workorders and Options depend on the user's level, not on the lock.
    mRules->add(mnuFixWorkorders, Rule::SetupLevel, QStringLiteral("Fix Workorders"));
    mRules->add(mnuOptions, Rule::SetupLevel, QStringLiteral("Options"));
    // A grey entry's reason shows as its tooltip in the menu.
    for (QMenu* menu : {mnuTasks, mnuReports, mnuTools})
        menu->setToolTipsVisible(true);
}

// --- Permissions and status ------------------------------------------------

void frm_Main::LockMenu(bool enabled) {
    // The flag is stored before applyLock and setMetricColours run, because both read it. Errors
    // are reported under this method's name and do not propagate.
    reportErrors("frm_Main.LockMenu", [&] {
        mUnlocked = enabled;
        applyLock();
        setMetricColours();
    });
}

void frm_Main::applyLock() {
    const AppState& s = appState();
    // A snapshot of the global log-in state, built on every call, so a new log-in or level takes
    // effect at the next LockMenu.
    const CommandRules::User user{s.gLoggedIn, mUnlocked, s.gUserLevel};
    mRules->apply(user);
    using Rule = CommandRules::Rule;
    // The Tasks menu as a whole asks the NotLookOnly rule with no entry: an empty reason means
    // allowed. A look-only user therefore gets a disabled Tasks menu even while the window is
    // unlocked.
    mnuTasks->setEnabled(CommandRules::whyUnavailable(Rule::NotLookOnly, {}, user).isEmpty());
    // Reports and Tools follow only the lock; their entries keep their own rules from apply above.
    mnuReports->setEnabled(mUnlocked);
    mnuTools->setEnabled(mUnlocked);
    updateFigureLinks();
}

// A figure is a link only while the window is unlocked and connected, no count is running and its
// count is above zero. With 5 items out and 0 overdue, only the first link is active. The shipped
// figure never becomes one.
void frm_Main::updateFigureLinks() {
    const AppState& s = appState();
    const bool shown = isConnected() && !mMetricsCounting;
    tbToolBar->figureLinks[0]->setActive(mUnlocked && shown && s.gItemsOut > 0);
    tbToolBar->figureLinks[1]->setActive(mUnlocked && shown && s.gItemsOverdue > 0);
}

// When locked, all four labels turn grey. When unlocked, the overdue figure is red only when
// gItemsOverdue is above zero, the mode label takes kModeColour and the rest are black.
void frm_Main::setMetricColours() {
    if (!mUnlocked) {
        for (QLabel* label : {lbl_Mode, lbl_Metrics[0], lbl_Metrics[1], lbl_Metrics[2]})
            setTextColour(label, greyText());
        return;
    }
    setTextColour(lbl_Mode, kModeColour);
    setTextColour(lbl_Metrics[0], Qt::black);
    setTextColour(lbl_Metrics[1],
                  appState().gItemsOverdue <= 0 ? QColor(Qt::black) : QColor(Qt::red));
    setTextColour(lbl_Metrics[2], Qt::black);
}

// Empties the labels and also deactivates the links, so no figure from a previous session stays
// clickable.
void frm_Main::clearStatus() {
    lbl_Mode->hide();
    lbl_User->clear();
    lbl_ReadOnly->hide();
    for (QLabel* label : lbl_Metrics) {
        label->clear();
        label->hide();
    }
    for (FigureLink* link : tbToolBar->figureLinks)
        link->setActive(false);
}

// The level goes through vb::Val, and 0 means look only. The segregate is compared
// case-insensitively with "QV". Segregate "East" at level "0" gives "Segregate: East (look only)
// ". "qv" at level 0 gives "Look only ". "QV" at level 5 leaves the label hidden.
void frm_Main::Update_Level_Segregate() {
    reportErrors("frm_Main.Update_Level_Segregate", [&] {
        const AppState& s = appState();
        // Hidden first, so that a previous user's mode does not linger when the new user has none.
        lbl_Mode->hide();
        const bool lookOnly = vb::Val(s.gUserLevel) == 0;
        QString mode;
        if (s.gSegregate.toUpper() != QLatin1String("QV")) {
            ui::msgBox(QStringLiteral("The system manager has assigned you to the \"") +
                           s.gSegregate +
                           QStringLiteral("\" segregate.\n\nYou will only be able to ship, "
                                          "receive or report on items from this segregate."),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Notice..."));
            mode = QStringLiteral("Segregate: ") + s.gSegregate +
                   (lookOnly ? QStringLiteral(" (look only) ") : QStringLiteral(" "));
        } else if (lookOnly) {
            mode = QStringLiteral("Look only ");
        }
        if (!mode.isEmpty()) {
            lbl_Mode->setText(mode);
            lbl_Mode->show();
        }
        lbl_User->setText(UserText(s.gUID, s.gSegregate, s.gUserLevel));
        // Shown only when a connection exists and reports that it is read-only; with no connection
        // the label is hidden.
        lbl_ReadOnly->setVisible(s.gConn && s.gConn->isReadOnly());
        tbToolBar->statusChanged();
    });
}

void frm_Main::ShowMetrics() {
    // A request made during a count only marks that another count is wanted. Several such requests
    // collapse into one rerun, because the mark is a single flag.
    if (mMetricsCounting) {
        mMetricsAgain = true;
        return;
    }
    mMetricsCounting = true;
    lbl_Metrics[0]->setText(Metrics::CountingText());
    updateFigureLinks();
    lbl_Metrics[0]->show();
    // The segregate and the log-in details are copied now, so the worker never touches AppState or
    // the shared connection, and a change made meanwhile does not affect the running count.
    const QString segregate = appState().gSegregate;
    const db::ConnectionInfo login = hostdb::sharedConnection().info();
    // The result is held by a shared pointer that both lambdas keep, so it lives until the
    // completion step has read it, whichever finishes last.
    auto figures = std::make_shared<Metrics::Figures>();
    ui::runInBackground(
        this, [figures, login, segregate] { *figures = Metrics::ReadBeside(login, segregate); },
        [this, figures](std::exception_ptr failure) {
            // Cleared first, so that the rerun below can start and updateFigureLinks in
            // showFigures sees that the count is over.
            mMetricsCounting = false;
            if (failure) {
                // On failure the "counting" text is removed before the error is reported.
                lbl_Metrics[0]->clear();
                reportError(QStringLiteral("frm_Main.ShowMetrics"), failure);
            } else if (isConnected()) { // not after a log-out meanwhile
                showFigures(*figures);
            }
            // The pending request is served by a fresh count, and metricsShown is emitted only
            // after the last count, so a listener sees the final figures.
            if (mMetricsAgain) {
                mMetricsAgain = false;
                ShowMetrics();
                return;
            }
            Q_EMIT metricsShown();
        });
}

void frm_Main::showFigures(const Metrics::Figures& f) {
    // The counts are stored globally first, because updateFigureLinks and setMetricColours read
    // them from there.
    AppState& s = appState();
    s.gItemsOut = f.itemsOut;
    s.gItemsOverdue = f.overdue;

    lbl_Metrics[0]->setText(Metrics::ItemsOutText(f.itemsOut));
    if (f.overdue > 0) {
        lbl_Metrics[1]->setText(Metrics::OverdueText(f.overdue));
        // Red while the main window has the user; grey behind a task screen.
        const bool screenOpen = QApplication::activeModalWidget() != nullptr;
        setTextColour(lbl_Metrics[1], screenOpen ? greyText() : QColor(Qt::red));
        lbl_Metrics[1]->show();
    } else {
        lbl_Metrics[1]->clear();
        lbl_Metrics[1]->hide();
    }
    // The shipped count and cost are formatted with the user's locale.
    lbl_Metrics[2]->setText(Metrics::ShippedText(f.shippedThisYear, f.cost, Locale::userLocale()));
    lbl_Metrics[0]->show();
    lbl_Metrics[2]->show();
    updateFigureLinks();
    tbToolBar->statusChanged();
}

// --- Layout --------------------------------------------------------------

void frm_Main::MDIForm_Resize() {
    // When minimised, only the title is set so the window keeps its name, and the layout is left
    // alone.
    reportErrors("frm_Main.MDIForm_Resize", [&] {
        if (isMinimized()) {
            setWindowTitle(QStringLiteral("Sendaway"));
            return;
        }
        const int widthTwips = Twips::fromPixelsX(width());
        // For example, a window 6000 twips wide is compact: its title is cleared, its menu bar is
        // hidden and the toolbar is laid out left to right.
        const bool compact = widthTwips < kCompactBelow;
        if (compact) {
            setWindowTitle(QString());
            const int compactHeight = Twips::toPixelsY(kCompactHeight);
            // Resizing happens only when the height differs and the window is neither maximised
            // nor full screen, whose sizes are fixed by the system. At the compact height nothing
            // is resized again.
            if (height() != compactHeight && !isMaximized() && !isFullScreen())
                resize(width(), compactHeight);
        } else {
            setWindowTitle(QStringLiteral("Sendaway"));
        }
        // Only the menus and the bar are hidden. Their actions were also added to the window, so
        // their keys keep working.
        for (QMenu* menu : {mnuFile, mnuTasks, mnuReports, mnuTools, mnuHelp})
            menu->menuAction()->setVisible(!compact);
        menuBar()->setVisible(!compact);
        // The layout and the toolbar are switched only when the mode changes, so ordinary resizes
        // within one mode leave them alone.
        if (compact != tbToolBar->isCompact()) {
            mFrameLayout->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            tbToolBar->setCompact(compact);
            // Without the menu bar, Alt+R is the Reports button's.
            cmd_Rpt->setShortcut(compact ? QKeySequence::mnemonic(cmd_Rpt->text())
                                         : QKeySequence());
        }
        // The logo is decided on every resize, independently of the compact mode.
        tbToolBar->setLogoShown(widthTwips >= kLogoFrom);
    });
}

// --- Task screens --------------------------------------------------------

TaskScreens::Context frm_Main::taskContext() {
    // Each screen gets the window as its parent, a way to lock or unlock the menus and a way to
    // recount the figures. The report is empty unless openTask sets it.
    return {this, [this](bool enabled) { LockMenu(enabled); }, [this] { ShowMetrics(); },
            QString()};
}

bool frm_Main::openTask(Task task, const QString& report) {
    TaskScreens::Context context = taskContext();
    context.report = report;
    std::unique_ptr<QDialog> screen = TaskScreens::create(task, context);
    // With no screen for the task, nothing is locked and false is returned.
    if (!screen)
        return false;
    // Tasks not listed, such as the reports, Options and Fix Workorders, are not locked here;
    // openReports locks around its screens itself.
    switch (task) {
    case Task::ShipStuff:
    case Task::UpdateNotes:
    case Task::StuffIsBack:
    case Task::Vendors:
        // These screens keep the main window locked while they are open.
        LockMenu(false);
        break;
    default:
        break;
    }
    // Blocks until the screen closes, so a caller's LockMenu(true) runs only after that.
    ui::execModal(*screen);
    return true;
}

void frm_Main::openShipStuff() {
    // Ship Stuff opens only when vendors exist. The menus are unlocked afterwards whether or not a
    // screen opened.
    if (General::TableHasRecords(QStringLiteral("ODQ_Vendors"))) {
        openTask(Task::ShipStuff);
        LockMenu(true);
        return;
    }
    if (ui::msgBox(kNoVendors, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Notice")) ==
        ui::Answer::Yes)
        openVendors();
}

void frm_Main::openUpdateNotes() {
    // Only work orders with the status Open count here.
    if (General::TableHasRecords(QStringLiteral("qv.odq_workorders"),
                                 QStringLiteral("qv.odq_WorkOrders.WorkOrderStatus = 'Open'"))) {
        openTask(Task::UpdateNotes);
        LockMenu(true);
        return;
    }
    ui::msgBox(kNoOpenWorkOrders, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice..."));
}

void frm_Main::openStuffIsBack() {
    tbToolBar->setFocus();
    if (General::TableHasRecords(QStringLiteral("qv.ODQ_workorders"),
                                 QStringLiteral("WorkOrderStatus = 'open'"))) {
        openTask(Task::StuffIsBack);
        LockMenu(true);
        return;
    }
    ui::msgBox(kNoOpenWorkOrders, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice..."));
}

void frm_Main::openVendors() {
    openTask(Task::Vendors);
    LockMenu(true);
}

void frm_Main::openReports(Task task, const QString& report) {
    // The menus are locked before openTask and unlocked after it, because openTask does not lock
    // the report tasks.
    LockMenu(false);
    openTask(task, report);
    LockMenu(true);
}

void frm_Main::mnuShip_Click() {
    reportErrors("frm_Main.mnuShip_Click", [&] { openShipStuff(); });
}

void frm_Main::cmd_Check_Out_Click() {
    reportErrors("cmd_Check_Out_Click", [&] {
        tbToolBar->setFocus();
        openShipStuff();
    });
}

void frm_Main::mnuUodate_Click() {
    reportErrors("frm_Main.mnuUodate_Click", [&] { openUpdateNotes(); });
}

void frm_Main::cmd_Notes_Click() {
    // The Notes button takes the menu entry's path, including its error label.
    mnuUodate_Click();
}

void frm_Main::mnuUpdate_Click() {
    reportErrors("frm_Main.mnuUpdate_Click", [&] { openStuffIsBack(); });
}

void frm_Main::cmdCheck_in_Click() {
    reportErrors("frm_Main.cmdChecks_Click", [&] { openStuffIsBack(); });
}

void frm_Main::mnuAddSub_Click() {
    reportErrors("frm_Main.mnuAddSub_Click", [&] { openVendors(); });
}

void frm_Main::cmd_Vendors_Click() {
    reportErrors("frm_Main.cmd_Vendors_Click", [&] { openVendors(); });
}

void frm_Main::mnuCannedReports_Click() {
    reportErrors("frm_Main.mnuCannedReports_Click", [&] { openReports(Task::GridReports); });
}

void frm_Main::mnuRunCrystal_Click() {
    reportErrors("frm_Main.mnuRunCrystal_Click", [&] { openReports(Task::CrystalReports); });
}

void frm_Main::mnuVendorPerformance_Click() {
    reportErrors("frm_Main.mnuVendorPerformance_Click",
                 [&] { openReports(Task::VendorPerformance); });
}

void frm_Main::cmd_Rpt_Click() {
    // The Reports menu pops up under the button's bottom-left corner, so it is reachable in the
    // compact layout, where the menu bar is hidden.
    reportErrors("frm_Main.cmd_Rpt_Click",
                 [&] { mnuReports->popup(cmd_Rpt->mapToGlobal(QPoint(0, cmd_Rpt->height()))); });
}

void frm_Main::lbl_Metrics_Click(int index) {
    reportErrors("frm_Main.lbl_Metrics_Click", [&] {
        // Index 0 opens "Items out by ship date"; any other index opens "Items overdue".
        openReports(Task::GridReports, index == 0 ? QStringLiteral("Items out by ship date")
                                                  : QStringLiteral("Items overdue"));
    });
}

void frm_Main::mnuFixWorkorders_Click() {
    reportErrors("frm_Main.mnuFixWorkorders_Click", [&] {
        openTask(Task::FixWorkorders);
        // The figures are recounted after the screen closes, so they match the work orders as they
        // now stand.
        ShowMetrics();
    });
}

void frm_Main::mnuOptions_Click() {
    // Options neither locks the menus nor recounts the figures.
    reportErrors("Sendaway.frm_Main.mnuOptions_Click", [&] { openTask(Task::Options); });
}

// --- Tools and Help ------------------------------------------------------

QString frm_Main::ProgramFolder() {
    // An empty folder falls back to the executable's folder, so setProgramFolder with an empty
    // text restores that default.
    return gProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : gProgramFolder;
}

void frm_Main::setProgramFolder(const QString& folder) {
    gProgramFolder = folder;
}

void frm_Main::mnuRunQuorvel_Click() {
    reportErrors("Sendaway.frm_Main.mnuRunQuorvel_Click", [&] {
        const AppState& s = appState();
        const QString folder = ProgramFolder();
        // When the file is missing from the folder, a message names the folder in native form and
        // nothing is started.
        const QString program = QDir(folder).filePath(QStringLiteral("quorvel.exe"));
        if (!QFileInfo::exists(program)) {
            ui::msgBox(QStringLiteral("Cannot locate Quorvel in directory\n\"") +
                       QDir::toNativeSeparators(folder) + QStringLiteral("\""));
            return;
        }
        // The log-in text is passed as one argument after "-l", built from the current gDSN, gUID
        // and gPWD.
        const QString login = QStringLiteral(" dsn = ") + s.gDSN + QStringLiteral(";UID=") +
                              s.gUID + QStringLiteral("; PWD=") + s.gPWD;
        // When the program cannot be started, the user is warned and given its full path.
        if (!ui::startProgram(program, {QStringLiteral("-l"), login}))
            ui::msgBox(QStringLiteral("Quorvel could not be started:\n\"") +
                           QDir::toNativeSeparators(program) + QStringLiteral("\""),
                       ui::Buttons::Ok, ui::Icon::Warning);
    });
}

void frm_Main::mnuTmpLoadVendors_Click() {
    // Loading is handled entirely by SampleVendors, outside this window's error reporting.
    SampleVendors::mnuLoadVendors_Click();
}

void frm_Main::mnuTmpDeleteVendors_Click() {
    reportErrors("frm_Main.mnuTmpDeleteVendors_Click", [&] { ownTables().DeleteAllVendors(); });
}

void frm_Main::mnuTmpDeleteWorkorders_Click() {
    reportErrors("frm_Main.mnuTmpDeleteWorkorders_Click", [&] {
        // Recounts only when the deletion reports success, because the figures are counted from
        // work orders.
        if (ownTables().DeleteAllWorkorders())
            ShowMetrics();
    });
}

void frm_Main::mnuTmpRemoveTables_Click() {
    // Nothing is recounted or locked after the tables are removed.
    reportErrors("frm_Main.mnuTmpRemoveTables_Click", [&] { ownTables().RemoveAllTables(); });
}

void frm_Main::mnuHelpContents_Click() {
    reportErrors("frm_Main.mnuHelpContents_Click", [&] { Help::showContents(this); });
}

void frm_Main::mnuHelpAbout_Click() {
    reportErrors("frm_Main.mnuHelpAbout_Click", [&] {
        // About reuses the splash: it refreshes the build label, places the panel at the
        // workspace's current height, raises it above the workspace for three seconds and then
        // hides it.
        lblBuild->setText(BuildLabel());
        placeSplash(mdiArea->height());
        pic_Splash->show();
        pic_Splash->raise();
        ui::pause(3000);
        pic_Splash->hide();
    });
}
