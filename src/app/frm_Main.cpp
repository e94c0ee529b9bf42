/*
 * Runs the main window's start-up, log-in and log-out around the shared AppState. MDIForm_Load
 * shows the splash and calls OpenDatabase, which takes the log-in text from the command line or
 * the ini section, parses it into gDSN, gUID and gPWD, shows frm_ODBCLogon when anything is
 * missing, opens gConn and reads the user's row; FinishStartUp then loads reference data, prepares
 * the program's own tables through OwnTableSetup and unlocks the menus. Log-In from the menu
 * repeats OpenDatabase with the ini text, and log-out, Exit and closing shut child windows and
 * connections. After every log-in attempt a scope guard hides the splash and, with no open
 * connection, locks the menus and clears the figures; fatal conditions end the program through
 * ui::endProgram.
 */
#include "frm_Main.h"

#include "HelpViewer.h"
#include "LoginSql.h"
#include "MainToolBar.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "core/HostConfig.h"
#include "core/Localizing.h"
#include "core/VbConvert.h"
#include "frm_ODBCLogon.h"
#include "hostdb/CalibrationData.h"
#include "hostdb/Lookups.h"
#include "hostdb/SqlText.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SpareConnection.h"
#include "platform/ui/ImageList.h"
#include "schema/Options.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What the user is told while logging in.
const QString kImproperFormatting =
    QStringLiteral("Improper formatting of \"dsn=\" on the command line in the Trelmo "
                   "initialization file.");
const QString kMissingSection =
    QStringLiteral("Improper or missing \"[DB_login]\" section in Trelmo.INI.\nExiting...");
const QString kMissingDsn = QStringLiteral("Missing DSN data in Trelmo.INI.\nExiting...");
const QString kInsufficientData = QStringLiteral("Insufficient data to logon. Try again");
const QString kSystemManagerRefused = QStringLiteral("The system manager ID cannot be used.");
const QString kEngineUnreachable =
    QStringLiteral("Terminating...\nUnable to connect to the database.\n\nBe sure that the "
                   "Calibration Data Engine has been started.");
const QString kLoginRejected = QStringLiteral("Invalid User ID or Password, Try again?");
const QString kLogonFailed =
    QStringLiteral("Log-on failed or has been canceled\nSelect Log-in from the main menu.");
const QString kTablesNotCreated = QStringLiteral("The tables for ODQ could not be created!");
const QString kReadOnlyHost = QStringLiteral(
    "The host database can only be read on this computer: it is on read-only media, or you "
    "may not write to the file or its folder.\n\nYou can look at everything, but nothing "
    "can be saved.");

QString versionTooOld(const QString& version) {
    return QStringLiteral("Cannot be run in version ") + version +
           QStringLiteral(".\nUpgrade to version 7 or later.\n\n\nTerminating!");
}

QString unableToConnect(const ErrorInfo& e) {
    return QStringLiteral("Quiting, unable to connect: \n\nError Source: ") + e.source +
           QStringLiteral("\nError Description: ") + e.description;
}

// The version the host must have at least.
constexpr double kMinimumHostVersion = 7;
// Fatal log-in conditions end the program with this code.
constexpr int kFatalExitCode = 1;
// Picture sizes in the splash box, in pixels.
constexpr int kSplashIcon = 64;
constexpr int kSplashLogo = 40;

// Everything after the first "=" (the whole part when it has none).
QString afterFirstEquals(const QString& part) {
    // indexOf gives -1 without "=", so mid(0) keeps the whole part; with several, only the first
    // splits: "uid=a=b" gives "a=b".
    return part.mid(part.indexOf(QLatin1Char('=')) + 1);
}

// Takes one blank from each side of an "=": "dsn = lab", "dsn= lab" and "dsn =lab" all become
// "dsn=lab".
QString joinEquals(QString text) {
    text.replace(QStringLiteral(" = "), QStringLiteral("="));
    text.replace(QStringLiteral("= "), QStringLiteral("="));
    text.replace(QStringLiteral(" ="), QStringLiteral("="));
    return text;
}

// With gDSN "lab", gUID "u1" and gPWD "p" the text ends ";dsn=lab;uid=u1;pwd=p;" after the
// provider part.
QString connectionString(const AppState& s) {
    return QStringLiteral("PROVIDER=MSDASQL;dsn=") + s.gDSN + QStringLiteral(";uid=") + s.gUID +
           QStringLiteral(";pwd=") + s.gPWD + QStringLiteral(";");
}

} // namespace

frm_Main::frm_Main(const CommandLine& commandLine, QWidget* parent)
    : QMainWindow(parent), mCommandLine(commandLine) {
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Sendaway"));
    // The toolbar and the workspace share the frame: the toolbar on top, or
    // down the left side in the compact layout.
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("mainFrame"));
    mFrameLayout = new QBoxLayout(QBoxLayout::TopToBottom, frame);
    mFrameLayout->setContentsMargins(0, 0, 0, 0);
    mFrameLayout->setSpacing(0);
    mdiArea = new QMdiArea(frame);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(frame);
    createMenus();
    createToolBar();
    createCommandRules();
    Help::installKey();
    // The toolbar is added first so it sits on top (or at the left), and the workspace's stretch
    // of 1 gives it all the room left.
    mFrameLayout->addWidget(tbToolBar);
    mFrameLayout->addWidget(mdiArea, 1);
    // The splash is a child of mdiArea, so it can only be built once the workspace exists.
    createSplash();
    createStatusLine();
}

void frm_Main::createStatusLine() {
    statusBar()->setObjectName(QStringLiteral("sbStatus"));
    lbl_User = new QLabel(statusBar());
    lbl_User->setObjectName(QStringLiteral("lbl_User"));
    statusBar()->addPermanentWidget(lbl_User);
    // Hidden at first; it shares the left of the status bar, while lbl_User stays at the right.
    lbl_ReadOnly = new QLabel(QStringLiteral("Read-only: nothing can be saved"), statusBar());
    lbl_ReadOnly->setObjectName(QStringLiteral("lbl_ReadOnly"));
    lbl_ReadOnly->hide();
    statusBar()->addWidget(lbl_ReadOnly);
}

// UserText("u1", "A", "3") gives "u1, A, level 3".
QString frm_Main::UserText(const QString& uid, const QString& segregate, const QString& level) {
    return uid + QStringLiteral(", ") + segregate + QStringLiteral(", level ") + level;
}

frm_Main::~frm_Main() = default;

void frm_Main::createSplash() {
    // The panel takes the workspace's background so it hides the workspace behind it;
    // container_Splash is the white boxed card placed on it.
    pic_Splash = new QFrame(mdiArea);
    pic_Splash->setObjectName(QStringLiteral("pic_Splash"));
    pic_Splash->setAutoFillBackground(true);
    QPalette workspace = pic_Splash->palette();
    workspace.setBrush(QPalette::Window, mdiArea->background());
    pic_Splash->setPalette(workspace);

    container_Splash = new QFrame(pic_Splash);
    container_Splash->setObjectName(QStringLiteral("container_Splash"));
    container_Splash->setFrameShape(QFrame::Box);
    container_Splash->setAutoFillBackground(true);
    QPalette white = container_Splash->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    container_Splash->setPalette(white);

    auto* picture = new QLabel(container_Splash);
    picture->setObjectName(QStringLiteral("imgProduct"));
    picture->setPixmap(
        ui::ImageList::pixmap(QStringLiteral("Sendaway"), QSize(kSplashIcon, kSplashIcon)));
    picture->setAlignment(Qt::AlignCenter);
    auto* product = new QLabel(QStringLiteral("Sendaway"), container_Splash);
    product->setObjectName(QStringLiteral("lblProduct"));
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto* notice = new QLabel(QStringLiteral("Outside calibration and repair, tracked beside "
                                             "your calibration database.\n"
                                             "Ship items to vendors, receive them back, keep "
                                             "the record."),
                              container_Splash);
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setAlignment(Qt::AlignCenter);
    lblBuild = new QLabel(BuildLabel(), container_Splash);
    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    lblBuild->setAlignment(Qt::AlignCenter);
    auto* rule = new QFrame(container_Splash);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    QPalette ruleColour = rule->palette();
    ruleColour.setColor(QPalette::WindowText, QColor(0xCE, 0xD4, 0xDA));
    rule->setPalette(ruleColour);
    auto* maker = new QLabel(container_Splash);
    maker->setObjectName(QStringLiteral("imgMaker"));
    // The logo is kSplashLogo pixels high and as wide as its image's aspect ratio makes it.
    const QSize makerSize(int(kSplashLogo * ui::ImageList::aspect(QStringLiteral("NorvaneLogo"))),
                          kSplashLogo);
    maker->setPixmap(ui::ImageList::pixmap(QStringLiteral("NorvaneLogo"), makerSize));
    maker->setAlignment(Qt::AlignCenter);
    auto* makerNotice = new QLabel(QStringLiteral("Made by Norvane Software. All rights reserved."),
                                   container_Splash);
    makerNotice->setObjectName(QStringLiteral("lblMakerNotice"));
    makerNotice->setAlignment(Qt::AlignCenter);
    QPalette quiet = makerNotice->palette();
    quiet.setColor(QPalette::WindowText, QColor(0x6C, 0x75, 0x7D));
    makerNotice->setPalette(quiet);

    auto* layout = new QVBoxLayout(container_Splash);
    // Margins and spacing are given in twips (1440 to the inch) and turned into pixels: 360 twips
    // is a quarter inch.
    const int margin = Twips::toPixelsX(360);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(Twips::toPixelsY(120));
    layout->addWidget(picture);
    layout->addWidget(product);
    layout->addWidget(notice);
    layout->addWidget(lblBuild);
    layout->addSpacing(Twips::toPixelsY(60));
    layout->addWidget(rule);
    layout->addWidget(maker);
    layout->addWidget(makerNotice);
    // Sized to its layout here so placeSplash can centre it; the panel stays hidden until
    // ShowSplash.
    container_Splash->adjustSize();
    pic_Splash->hide();
}

// Built from the compile-time version macros, e.g. 2, 5 and 14 give "Version 2.5 Build 14".
QString frm_Main::BuildLabel() {
    return QStringLiteral("Version ") + QString::number(SENDAWAY_VERSION_MAJOR) +
           QStringLiteral(".") + QString::number(SENDAWAY_VERSION_MINOR) +
           QStringLiteral(" Build ") + QString::number(SENDAWAY_VERSION_PATCH);
}

// The panel spans the workspace's width at the given height; the card is centred across and its
// middle put a quarter of the way down the visible height, never above the top: height 1080,
// workspace 900 and card 400 give top = max(0, 225 - 200) = 25.
void frm_Main::placeSplash(int height) {
    pic_Splash->setGeometry(0, 0, mdiArea->width(), height);
    container_Splash->adjustSize();
    const int inner = qMin(height, mdiArea->height());
    const int top = qMax(0, inner / 4 - container_Splash->height() / 2);
    container_Splash->move((pic_Splash->width() - container_Splash->width()) / 2, top);
}

void frm_Main::ShowSplash() {
    lblBuild->setText(BuildLabel());
    // At start-up the panel is as high as the screen.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen the workspace's height is used.
    placeSplash(screen ? screen->geometry().height() : mdiArea->height());
    pic_Splash->show();
    // Raised so it stays above the workspace's sub-windows.
    pic_Splash->raise();
}

void frm_Main::HideSplash() {
    pic_Splash->hide();
}

// Re-placed at its current height so the card follows the new width while the splash is up.
void frm_Main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
    if (pic_Splash->isVisible())
        placeSplash(pic_Splash->height());
}

// Starts with the menus locked and gSysMgrPassword cleared, so the system manager's password is
// asked for again in this run; the doEvents calls let the window paint between the steps.
void frm_Main::MDIForm_Load() {
    reportErrors("frm_Main.MDIForm_Load", [&] {
        AppState& s = appState();
        ui::setBusy(true);
        LockMenu(false);
        s.gSysMgrPassword.clear();
        clearStatus();
        ui::doEvents();

        s.gFieldSep = Localizing::FieldSeparator();
        s.gLCID = Localizing::GetUserLCID();
        s.gDateFormat = Localizing::DateFormatFor(s.gLCID);
        ui::doEvents();

        setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
        mnuLog_out->setEnabled(false);
        // Stays false until ConnectAndReadUser succeeds.
        s.gLoggedIn = false;
        // Without a window manager a maximised window keeps its size; fill
        // the screen anyway.
        if (const QScreen* screen = this->screen())
            setGeometry(screen->availableGeometry());
        showMaximized();
        ui::doEvents();

        ShowSplash();
        // However the log-in ends (even by an error), the splash makes way for
        // the workspace and the menus follow the connection.
        const auto settle = qScopeGuard([this] { followConnection(); });
        ui::doEvents();

        General::GetTrelmoDirectory();
        ui::doEvents();

        // On a failed or cancelled log-in only File and Help are enabled again, leaving the user
        // the menu's Log-In or Exit.
        if (OpenDatabase()) {
            FinishStartUp();
        } else {
            HideSplash();
            mnuFile->setEnabled(true);
            mnuHelp->setEnabled(true);
            ui::msgBox(kLogonFailed, ui::Buttons::Ok, ui::Icon::Error, QStringLiteral("Warning"));
        }
        ui::setBusy(false);
    });
}

// Runs only after OpenDatabase succeeded; the menus unlock only when the own tables are ready,
// otherwise they stay locked as MDIForm_Load left them.
void frm_Main::FinishStartUp() {
    LoadReferenceData();
    HideSplash();
    ui::doEvents();
    NoteReadOnlyHost();
    if (mCommandLine.hasLogin)
        ui::pause(1000);
    if (!PrepareOwnTables())
        return;
    LockMenu(true);
    Update_Level_Segregate();
    ShowMetrics();
}

// A read-only connection is told once, after the splash is gone.
void frm_Main::NoteReadOnlyHost() {
    if (appState().gConn && appState().gConn->isReadOnly())
        ui::msgBox(kReadOnlyHost, ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Notice..."));
}

void frm_Main::LoadReferenceData() {
    General::Open_Me2Customiz_And_DbConfig();
    General::Open_grs_CalFields();
    General::Get_NonWorkDays();
}

// A failure disables Log-In and leaves mPrepared false; Get_Options runs only once the tables
// exist.
bool frm_Main::PrepareOwnTables() {
    if (!Init_ODQ()) {
        mnu_Log_In->setEnabled(false);
        ui::msgBox(kTablesNotCreated, ui::Buttons::Ok, ui::Icon::Error,
                   QStringLiteral("Notice..."));
        return false;
    }
    General::Get_Options();
    mPrepared = true;
    return true;
}

bool frm_Main::Init_ODQ() {
    return ownTables().Init_ODQ();
}

// A fresh OwnTableSetup on each call, holding only the window as dialog parent, the log-out
// handler and close().
OwnTableSetup frm_Main::ownTables() {
    return OwnTableSetup({this, [this] { mnuLog_Out_Click(); }, [this] { close(); }});
}

// Lower-cases the whole text and splits it on ";": the first part gives gDSN when it mentions
// "dsn", and any later part containing "uid" or "pwd" gives gUID or gPWD, a later one overwriting
// an earlier. "DSN = Lab;UID=U1;PWD=Pw" gives "lab", "u1" and "pw".
void frm_Main::ParseConnStrToGlobals(const QString& text) {
    AppState& s = appState();
    // A step that fails is told and parsing goes on with the next one.
    auto step = [](auto&& body) {
        try {
            body();
        } catch (const ui::ProgramEnded&) {
            throw;
        } catch (...) {
            ui::msgBox(QStringLiteral("ParseConnStrToGlobals Error: ") +
                       errorInfo(std::current_exception()).description);
        }
    };
    QStringList parts;
    step([&] { parts = text.toLower().split(QLatin1Char(';')); });
    step([&] {
        if (!parts.isEmpty() && parts.at(0).contains(QLatin1String("dsn")))
            s.gDSN = afterFirstEquals(joinEquals(parts.at(0)).trimmed()).trimmed();
    });
    for (qsizetype i = 1; i < parts.size(); ++i) {
        step([&] {
            const QString& part = parts.at(i);
            if (part.contains(QLatin1String("uid")))
                s.gUID = joinEquals(afterFirstEquals(part).trimmed()).trimmed();
            if (part.contains(QLatin1String("pwd")))
                s.gPWD = joinEquals(afterFirstEquals(part).trimmed()).trimmed();
        });
    }
}

// On the run's first log-in the text comes from the command line or the ini section and is parsed
// here; on a menu log-in (mReLogin) the ini text goes straight to the dialog. True when gConn is
// open and the user's row read; false when the user gave up.
bool frm_Main::OpenDatabase() {
    AppState& s = appState();
    s.gLogonCancelled = false;
    const QString iniText =
        General::GetFromINI(QStringLiteral("database"), QStringLiteral("DB_login")).toLower();

    QString connectionText;
    bool showDialog = true;
    // Without a command-line log-in the ini section must exist and name a data source, or the
    // program ends.
    if (!mReLogin) {
        if (mCommandLine.hasLogin) {
            connectionText = mCommandLine.loginText;
        } else {
            // No file or no key at all is told as such; a text without a data
            // source as badly formed.
            if (iniText.trimmed().isEmpty()) {
                ui::msgBox(kMissingSection, ui::Buttons::Ok, ui::Icon::Error);
                ui::endProgram(kFatalExitCode);
            }
            if (!iniText.contains(QLatin1String("dsn"))) {
                ui::msgBox(kImproperFormatting, ui::Buttons::Ok, ui::Icon::Error);
                ui::endProgram(kFatalExitCode);
            }
            connectionText = iniText;
        }
        ParseConnStrToGlobals(connectionText);
        // The dialog is skipped only when parsing gave data source, user and password.
        showDialog =
            s.gPWD.trimmed().isEmpty() || s.gUID.trimmed().isEmpty() || s.gDSN.trimmed().isEmpty();
    } else {
        mReLogin = false;
        connectionText = iniText;
    }

    // One rejected log-in may be retried; an error on the retry is rethrown to the caller's
    // reportErrors after ForgetFailedLogin has closed what was opened.
    bool retrying = false;
    for (;;) {
        if (!AskForLogon(connectionText, showDialog))
            return false;
        if (retrying) {
            // A second failure is the caller's to report; the log-in failed.
            try {
                ConnectAndReadUser();
            } catch (const ui::ProgramEnded&) {
                throw;
            } catch (...) {
                ForgetFailedLogin();
                throw;
            }
            return true;
        }
        try {
            ConnectAndReadUser();
            return true;
        } catch (const ui::ProgramEnded&) {
            throw;
        } catch (...) {
            const ErrorInfo e = errorInfo(std::current_exception());
            // An unreachable engine or any error other than a rejected log-in ends the program;
            // only a rejection offers another try.
            if (e.number == db::err::EngineUnreachable) {
                ui::msgBox(kEngineUnreachable, ui::Buttons::Ok, ui::Icon::Warning);
                ui::endProgram(kFatalExitCode);
            }
            if (e.number != db::err::LoginRejected) {
                ui::msgBox(unableToConnect(e));
                ui::endProgram(kFatalExitCode);
            }
            if (ui::msgBox(kLoginRejected, ui::Buttons::OkCancel, ui::Icon::Question) ==
                ui::Answer::Cancel) {
                ui::setBusy(false);
                return false;
            }
            // The retry always shows the dialog, with the rejected password gone unless the
            // connection text supplies one again.
            s.gPWD.clear();
            retrying = true;
            showDialog = true;
        }
    }
}

// Loops until the globals are usable or the user cancels; after the first pass the dialog is
// always shown. An empty user or password is told and asked again, and the system manager's id
// "qv", in any case, is refused.
bool frm_Main::AskForLogon(const QString& connectionText, bool showDialogFirst) {
    AppState& s = appState();
    for (bool showDialog = showDialogFirst;; showDialog = true) {
        if (showDialog)
            ShowLogonDialog(connectionText);
        // gLogonCancelled, reset at the start of OpenDatabase, ends the log-in.
        if (s.gLogonCancelled)
            return false;
        if (s.gPWD.isEmpty() || s.gUID.isEmpty()) {
            ui::msgBox(kInsufficientData);
            continue;
        }
        if (s.gUID.toLower() == QLatin1String("qv")) {
            ui::msgBox(kSystemManagerRefused, ui::Buttons::Ok, ui::Icon::Error,
                       QStringLiteral("Warning:"));
            continue;
        }
        return true;
    }
}

void frm_Main::ShowLogonDialog(const QString& connectionText) {
    AppState& s = appState();
    if (connectionText.trimmed().isEmpty()) {
        ui::msgBox(kMissingSection, ui::Buttons::Ok, ui::Icon::Error);
        ui::endProgram(kFatalExitCode);
    }
    if (!connectionText.toLower().contains(QLatin1String("dsn"))) {
        ui::msgBox(kMissingDsn, ui::Buttons::Ok, ui::Icon::Error);
        ui::endProgram(kFatalExitCode);
    }
    // The values are taken as they stand, blanks included; the dialog trims
    // what the user confirms. Every part is read, however many there are, so
    // that the user can always complete or correct them in the dialog.
    const QStringList parts = connectionText.split(QLatin1Char(';'));
    // split always gives at least one part, so at(0) exists: "dsn=lab;uid=u1" gives gDSN "lab" and
    // gUID "u1" and leaves gPWD as it was.
    s.gDSN = afterFirstEquals(parts.at(0));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.contains(QLatin1String("uid")))
            s.gUID = afterFirstEquals(part);
        if (part.contains(QLatin1String("pwd")))
            s.gPWD = afterFirstEquals(part);
    }
    // Shown modally once the globals hold the parsed values.
    frm_ODBCLogon dialog(this);
    ui::execModal(dialog);
}

// Opens a new gConn with the globals, then checks the host version, reads the desktop colours,
// marks the user logged in and reads the user's row, level and last desktop; any failure throws to
// OpenDatabase.
void frm_Main::ConnectAndReadUser() {
    AppState& s = appState();
    // Replacing gConn destroys the previous connection object.
    s.gConn = std::make_unique<db::Connection>();
    ui::setBusy(true);
    s.gConn->open(connectionString(s));

    const QString version =
        General::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version"));
    // The version text is read as a number: "6.5" ends the program, "7.1" goes on.
    if (vb::Val(version) < kMinimumHostVersion) {
        ui::msgBox(versionTooOld(version), ui::Buttons::Ok, ui::Icon::Error);
        ui::endProgram(kFatalExitCode);
    }

    const QString defaultDesktop = QStringLiteral("Desktop = 'default'");
    s.gRequiredColor = vb::CLng(General::Get_Column(
        QStringLiteral("Qv.Desktop"), QStringLiteral("RequiredColor"), defaultDesktop));
    s.gDefaultColor = vb::CLng(General::Get_Column(QStringLiteral("Qv.Desktop"),
                                                   QStringLiteral("DefaultColor"), defaultDesktop));
    s.gTitleFontColor = vb::CLng(General::Get_Column(
        QStringLiteral("Qv.Desktop"), QStringLiteral("TitleFontColor"), defaultDesktop));

    // Marked logged in before the user's row is read, so a failure after this point is undone by
    // ForgetFailedLogin or Log_out.
    s.gLoggedIn = true;
    mnuLog_out->setEnabled(true);

    db::Recordset user = s.gConn->openRecordset(LoginSql::UserRow(s.gUID));
    const QVariant name = user.value(QStringLiteral("name"));
    // A missing or null name keeps the gUserName already held.
    if (name.isValid() && !name.isNull())
        s.gUserName = name.toString();
    s.gSegregate = vb::CStr(user.value(QStringLiteral("I4240")));
    s.gUserLevel = vb::CStr(user.value(QStringLiteral("qvlevel")));
    user.close();

    const QString desktop = General::Get_Column(
        QStringLiteral("qv.desktoplast"), QStringLiteral("lastDesktop"),
        QStringLiteral("duser = '") + General::SQLSafe(s.gUID) + QStringLiteral("'"));
    // A blank last desktop falls back to "Default".
    s.gDesktop = desktop.trimmed().isEmpty() ? QStringLiteral("Default") : desktop;

    s.gTitleSet = General::GetTitleSet();

    // The user's level decides Fix Workorders and Options from now on.
    applyLock();
    ui::setBusy(false);
}

// Close errors are ignored so the log-in's own error is the one OpenDatabase rethrows.
void frm_Main::ForgetFailedLogin() {
    AppState& s = appState();
    if (s.gConn)
        ignoreErrors([&] { s.gConn->close(); });
    db::closeKeptConnections();
    s.gLoggedIn = false;
    mnuLog_out->setEnabled(false);
    ui::setBusy(false);
}

// Closes workspace children newest first, then every other visible top-level window except this
// one, in reverse of Qt's list.
void frm_Main::closeChildWindows() {
    const QList<QMdiSubWindow*> children = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    QList<QWidget*> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            others << w;
    for (auto it = others.crbegin(); it != others.crend(); ++it)
        (*it)->close();
}

// The connection is closed only when open; user and password are cleared either way so the next
// log-in asks for them, while gDSN is kept.
void frm_Main::Log_out() {
    reportErrors("frm_Main.Log_out", [&] {
        AppState& s = appState();
        closeChildWindows();
        ui::setBusy(true);
        // The reads' kept connection goes with the login.
        db::closeKeptConnections();
        if (s.gConn && s.gConn->isOpen()) {
            ignoreErrors([&] { s.gConn->close(); });
            s.gLoggedIn = false;
            mnuLog_out->setEnabled(false);
        }
        mnuLog_out->setEnabled(false);
        s.gUID.clear();
        s.gPWD.clear();
        ui::setBusy(false);
    });
}

// Locks before logging out and again after, so the menus stay grey whatever Log_out did.
void frm_Main::mnuLog_Out_Click() {
    reportErrors("frm_Main.mnuLog_Out_Click", [&] {
        LockMenu(false);
        Log_out();
        // Locked again now that nobody is logged in: the grey commands say so.
        LockMenu(false);
        clearStatus();
    });
}

bool frm_Main::isConnected() const {
    const AppState& s = appState();
    return s.gConn && s.gConn->isOpen();
}

// Runs from the scope guards of MDIForm_Load and mnu_Log_In_Click, on every way out of them,
// including exceptions.
void frm_Main::followConnection() {
    HideSplash();
    if (isConnected())
        return;
    // Without a connection no task can run and the figures mean nothing: a
    // cancelled or failed log-in leaves the task menus locked and the figures
    // empty, whatever they were before.
    LockMenu(false);
    clearStatus();
}

// The guard settles the menus and splash even when OpenDatabase returns false or throws.
void frm_Main::mnu_Log_In_Click() {
    reportErrors("frm_Main.mnu_Log_In_Click", [&] {
        const auto settle = qScopeGuard([this] { followConnection(); });
        AppState& s = appState();
        closeChildWindows();
        if (s.gLoggedIn)
            Log_out();
        // Makes OpenDatabase take the ini text and show the dialog.
        mReLogin = true;
        if (!OpenDatabase())
            return;
        mnuLog_out->setEnabled(true);
        s.gLoggedIn = true;
        // The reference data, own tables and options are made ready once per
        // run; when the log-in at start-up did not get that far, this one does.
        if (!mPrepared) {
            LoadReferenceData();
            if (!PrepareOwnTables())
                return;
        }
        LockMenu(true);
        Update_Level_Segregate();
        ShowMetrics();
    });
}

// Logs out first, then marks the close so closeEvent does not log out a second time.
void frm_Main::mnuExit_Click() {
    reportErrors("frm_Main.mnuExit_Click", [&] {
        Log_out();
        mClosingFromExit = true;
        close();
    });
}

// A close by any other way logs out here; then child windows, the kept connections and gConn are
// closed with errors ignored, and the close is always accepted.
void frm_Main::closeEvent(QCloseEvent* event) {
    if (!mClosingFromExit) {
        reportErrors("frm_Main.MDIForm_QueryUnload", [&] {
            ui::setBusy(false);
            Log_out();
        });
    }
    // Runs on every close, including after Exit.
    reportErrors("frm_Main.MDIForm_Unload", [&] { closeChildWindows(); });
    AppState& s = appState();
    ignoreErrors([&] {
        db::closeKeptConnections();
        if (s.gConn && s.gConn->isOpen())
            s.gConn->close();
        // Destroys the connection object, leaving gConn null.
        s.gConn.reset();
    });
    event->accept();
}

// The busy cursor is cleared whenever the window becomes active again, and a state change such as
// maximising re-runs the resize handling.
void frm_Main::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ui::setBusy(false);
    if (event->type() == QEvent::WindowStateChange)
        MDIForm_Resize();
}
