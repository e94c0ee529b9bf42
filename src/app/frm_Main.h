#pragma once

#include "CommandLine.h"

#include <QCoreApplication>
#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;

// The program's only top-level window. Its load handler runs the start-up
// sequence and logs the user in; the File menu logs in again, logs out and
// exits.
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
    // Tools entries reserved for users above level 3; log-in enables them.
    QAction* mnuFixWorkorders;
    QAction* mnuOptions;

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

    void ShowSplash();
    void HideSplash();

public Q_SLOTS:
    // The start-up sequence: locale values, host configuration, splash, log-in.
    void MDIForm_Load();
    void mnu_Log_In_Click();
    void mnuLog_Out_Click();
    void mnuExit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createMenus();
    void createSplash();
    void placeSplash();
    void closeChildWindows();
    // Log-on steps: the connection text's checks, the log-on dialog, and the
    // refusals that send the user back to it. False when cancelled.
    bool AskForLogon(const QString& connectionText, bool showDialogFirst);
    void ShowLogonDialog(const QString& connectionText);
    // Connects as gUID and reads the host's version, colours and the user.
    void ConnectAndReadUser();
    void ForgetFailedLogin();

    CommandLine mCommandLine;
    bool mReLogin = false;
    bool mClosingFromExit = false;
};
