#pragma once

#include "CommandLine.h"
#include "Metrics.h"
#include "OwnTableSetup.h"
#include "TaskScreens.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <array>

class CommandRules;
class MainToolBar;
class QAction;
class QActionGroup;
class QBoxLayout;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;

// The program's only top-level window: menus, the toolbar with the five task
// buttons and the status figures, and the workspace. Its load handler runs the
// start-up sequence: log-in, host reference data, the program's own tables,
// options, permissions and metrics. Every task screen opens modally from here.
class frm_Main : public QMainWindow {
    Q_OBJECT

public:
    explicit frm_Main(const CommandLine& commandLine =
                          CommandLine::fromArguments(QCoreApplication::arguments().mid(1)),
                      QWidget* parent = nullptr);
    ~frm_Main() override;

    QMdiArea* mdiArea;

    QMenu* mnuFile;
    QAction* mnu_Log_In;
    QAction* mnuLog_out;
    QAction* mnuExit;

    QMenu* mnuTasks;
    QAction* mnuShip;
    QAction* mnuUodate;
    QAction* mnuUpdate;
    QAction* mnuSepVendors; // shown only with -k
    QAction* mnuAddSub;

    QMenu* mnuReports;
    QAction* mnuCannedReports;
    QAction* mnuRunCrystal;
    QAction* mnuVendorPerformance;

    QMenu* mnuTools;
    QAction* mnuRunQuorvel;
    // The maintenance entries and the separator below them: only with -k.
    QAction* mnuTmpLoadVendors;
    QAction* mnuTmpDeleteVendors;
    QAction* mnuTmpDeleteWorkorders;
    QAction* mnuTmpRemoveTables;
    QAction* mnuSepMaintenance;
    // Reserved for users above level 3; log-in enables them.
    QAction* mnuFixWorkorders;
    QAction* mnuOptions;

    QMenu* mnuHelp;
    QAction* mnuHelpContents;
    QAction* mnuHelpAbout;

    // The toolbar and what it holds.
    MainToolBar* tbToolBar;
    QToolButton* cmd_Check_Out;
    QToolButton* cmd_Notes;
    QToolButton* cmdCheck_in;
    QToolButton* cmd_Vendors;
    QToolButton* cmd_Rpt;
    QLabel* lbl_Mode;
    std::array<QLabel*, 3> lbl_Metrics; // items out, overdue, shipped this year
    QLabel* pic_NorvaneLogo;

    // The status line: who is logged in at its right end, and why a command
    // is unavailable when its key is pressed.
    QLabel* lbl_User;
    // Shown while the host database can only be read.
    QLabel* lbl_ReadOnly;

    // The splash panel with its centred box and build label.
    QFrame* pic_Splash;
    QFrame* container_Splash;
    QLabel* lblBuild;

    const CommandLine& commandLine() const { return mCommandLine; }

    // Logs in: true when a user is logged in, false when the log-on was
    // cancelled. Ends the program when there is no usable connection text, the
    // engine cannot be reached, the host is too old or the user cannot be read.
    bool OpenDatabase();
    // Closes every other window and the connection.
    void Log_out();
    // Sets gDSN, gUID and gPWD from a connection text ("dsn=..;uid=..;pwd=..").
    static void ParseConnStrToGlobals(const QString& text);
    // "Version 1.2 Build 3".
    static QString BuildLabel();
    // "demo, QV, level 5": the user id, segregate and level of the log-in.
    static QString UserText(const QString& uid, const QString& segregate, const QString& level);

    void ShowSplash();
    void HideSplash();

    // Makes sure the program's own tables exist, creating the missing ones as
    // the system manager. False when the user declined.
    bool Init_ODQ();
    // Enables or disables the Tasks, Reports and Tools menus and the task
    // buttons; a look-only user never gets Tasks, Ship Stuff, Notes and Stuff
    // is Back.
    void LockMenu(bool enabled);
    // Tells a restricted user the segregate and shows the mode label.
    void Update_Level_Segregate();
    // Recomputes the status figures of the user's segregate on a connection
    // and thread of their own, so that the window stays usable meanwhile; the
    // label says they are being counted. A request while a count runs counts
    // again once it ends. Failures are reported when the count ends.
    void ShowMetrics();
    bool metricsCounting() const { return mMetricsCounting; }

    // Where the host's asset-tracking program is looked for: the program's
    // own folder unless set (an empty text restores that).
    static QString ProgramFolder();
    static void setProgramFolder(const QString& folder);

Q_SIGNALS:
    // The figures of the last ShowMetrics are on the labels (or failed).
    void metricsShown();

public Q_SLOTS:
    // The start-up sequence: locale values, host configuration, splash,
    // log-in, reference data, own tables, options, permissions, metrics.
    void MDIForm_Load();
    void MDIForm_Resize();
    void mnu_Log_In_Click();
    void mnuLog_Out_Click();
    void mnuExit_Click();

    void mnuShip_Click();
    void mnuUodate_Click();
    void mnuUpdate_Click();
    void mnuAddSub_Click();
    void mnuCannedReports_Click();
    void mnuRunCrystal_Click();
    void mnuVendorPerformance_Click();
    void mnuRunQuorvel_Click();
    void mnuTmpLoadVendors_Click();
    void mnuTmpDeleteVendors_Click();
    void mnuTmpDeleteWorkorders_Click();
    void mnuTmpRemoveTables_Click();
    void mnuFixWorkorders_Click();
    void mnuOptions_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();

    void cmd_Check_Out_Click();
    void cmd_Notes_Click();
    void cmdCheck_in_Click();
    void cmd_Vendors_Click();
    void cmd_Rpt_Click();
    // The items-out figure opens "Items out by ship date", the overdue one
    // "Items overdue".
    void lbl_Metrics_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    // Puts every task entry and button under its rule.
    void createCommandRules();
    void createSplash();
    void createStatusLine();
    void placeSplash(int height);
    void closeChildWindows();
    // Log-on steps: the connection text's checks, the log-on dialog, and the
    // refusals that send the user back to it. False when cancelled.
    bool AskForLogon(const QString& connectionText, bool showDialogFirst);
    void ShowLogonDialog(const QString& connectionText);
    // Connects as gUID and reads the host's version, colours and the user.
    void ConnectAndReadUser();
    void ForgetFailedLogin();
    // What start-up does once the user is logged in.
    void FinishStartUp();
    // Tells once, at start-up, that nothing can be saved on a read-only host.
    void NoteReadOnlyHost();
    // The host's field customisation, calibration fields and non-work days.
    void LoadReferenceData();
    // Own tables (created when missing) and options; false, told and logged
    // out when the tables could not be made.
    bool PrepareOwnTables();
    // The enabled states LockMenu and the look-only rule decide.
    void applyLock();
    void setMetricColours();
    void showFigures(const Metrics::Figures& f);
    void clearStatus();
    bool isConnected() const;
    // After every log-in or log-in attempt: the splash goes, and without an
    // open connection the task menus lock and the figures are emptied.
    void followConnection();

    // The task screens: the Part's checks, then the screen, modally.
    TaskScreens::Context taskContext();
    // Opens a task's screen; false when none opened. Task screens that lock
    // the menus while they are open get them locked before they show.
    bool openTask(Task task, const QString& report = {});
    void openShipStuff();
    void openUpdateNotes();
    void openStuffIsBack();
    void openVendors();
    void openReports(Task task, const QString& report = {});
    // The figures are links while the reports may be opened and they count something.
    void updateFigureLinks();
    OwnTableSetup ownTables();

    CommandLine mCommandLine;
    QBoxLayout* mFrameLayout = nullptr;
    CommandRules* mRules = nullptr;
    // Nothing has locked the menus until the start-up does.
    bool mUnlocked = true;
    bool mMetricsCounting = false;
    bool mMetricsAgain = false;
    bool mPrepared = false; // reference data, own tables and options are loaded
    bool mReLogin = false;
    bool mClosingFromExit = false;
};
