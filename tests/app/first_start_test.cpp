/*
 * Tests FirstStart: choosing the configuration folder, checking server settings, writing a data
 * source section into an odbc.ini, and the first-start dialog driven by keys through to the log-in
 * that follows. Each case works in a temporary home described by Home, so every folder it looks at
 * lies inside that temporary directory. The dialog cases use the log-in fixture's scripted UI to
 * answer modal dialogs and count them.
 */
#include "LoginFixture.h"
#include "app/FirstStart.h"
#include "app/frm_FirstStart.h"
#include "platform/IniFile.h"
#include "support/Keyboard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

QString readText(const QString& path) {
    QFile f(path);
    // Yields an empty string when the file cannot be opened, so a missing file reads the same as
    // an empty one.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeText(const QString& path, const QString& text) {
    // Missing parent folders are created first. A failed open fails the test through ASSERT, which
    // returns only from this helper.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text.toUtf8());
}

// A user's folders in a temporary home: nothing exists until a case makes it.
struct Home {
    QTemporaryDir dir;
    FirstStart::Places places;
    // Every path FirstStart inspects is pointed inside the temporary directory, and none of them
    // is created here.
    Home() {
        places.userFolder = dir.filePath(QStringLiteral("config/sendaway/windows"));
        places.systemFolders << dir.filePath(QStringLiteral("etc/sendaway/windows"));
        places.dataFolder = dir.filePath(QStringLiteral("share/sendaway"));
        places.odbcIni = dir.filePath(QStringLiteral(".odbc.ini"));
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
};

// A set windowsDirectory wins even when it does not exist. Otherwise the user folder wins over the
// first system folder. When neither exists, the empty result means a first start.
TEST(FirstStartFolder, EnvironmentThenUserThenSystemElseFirstStart) {
    struct Case {
        const char* name;
        const char* windir; // relative to the home; nullptr: unset
        bool userFolder, systemFolder;
        const char* expected; // relative to the home; "" for the first start
    } cases[] = {
        {"nothing anywhere", nullptr, false, false, ""},
        {"the user's folder", nullptr, true, false, "config/sendaway/windows"},
        {"the system's folder", nullptr, false, true, "etc/sendaway/windows"},
        {"the user's before the system's", nullptr, true, true, "config/sendaway/windows"},
        {"the environment before both", "named", true, true, "named"},
        // Named but missing: the log-in says the configuration is missing.
        {"the environment even when missing", "missing", false, false, "missing"},
    };
    for (const Case& c : cases) {
        Home home;
        if (c.windir)
            home.places.windowsDirectory = home.path(QString::fromLatin1(c.windir));
        if (c.userFolder)
            QDir().mkpath(home.places.userFolder);
        if (c.systemFolder)
            QDir().mkpath(home.places.systemFolders.first());
        // Only the "named" case creates the windowsDirectory folder. The "missing" case leaves it
        // absent to show it is chosen anyway.
        if (QByteArray(c.windir ? c.windir : "") == "named")
            QDir().mkpath(home.places.windowsDirectory);
        // An empty expected text stands for an empty QString, not for the home path itself.
        const QString expected =
            *c.expected ? home.path(QString::fromLatin1(c.expected)) : QString();
        EXPECT_EQ(FirstStart::configurationFolder(home.places), expected) << c.name;
    }
}

// The result is one message naming the field, or an empty string when the settings are accepted. A
// socket path is accepted as a server, and a Database of a single blank counts as not entered.
// Values holding blanks, quotes or ; = [ ] { } are refused, so a newline-and-bracket database name
// cannot start a new ini section. Ports must lie from 1 to 65535, so "0", "65536" and "" fail.
TEST(FirstStartServer, SettingsThatCannotBeWrittenAreRefusedNamingTheField) {
    struct Case {
        FirstStart::ServerSettings settings;
        const char* problem; // "" when accepted
    } cases[] = {
        {{"db.lab.example", "5432", "calibration", "pat"}, ""},
        {{"/run/postgresql", "5433", "calib_2", "pat.smith"}, ""},
        {{"", "5432", "calibration", "pat"}, "Please enter the Server."},
        {{"db", "5432", " ", "pat"}, "Please enter the Database."},
        {{"db", "5432", "calibration", ""}, "Please enter the User."},
        {{"db", "5432", "calibration", "pat;pwd=x"},
         "The User \"pat;pwd=x\" cannot be used: it may not hold blanks, quotes or any of ; = [ "
         "] { }."},
        {{"db", "5432", "cal]\n[Other", "pat"},
         "The Database \"cal]\n[Other\" cannot be used: it may not hold blanks, quotes or any of ; "
         "= [ ] { }."},
        {{"db", "0", "calibration", "pat"}, "The Port \"0\" is not a port number (1 to 65535)."},
        {{"db", "65536", "calibration", "pat"},
         "The Port \"65536\" is not a port number (1 to 65535)."},
        {{"db", "", "calibration", "pat"}, "The Port \"\" is not a port number (1 to 65535)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstStart::checkServerSettings(c.settings), QString::fromUtf8(c.problem))
            << c.settings.server.toStdString() << " " << c.settings.user.toStdString();
}

// A section of the same name is removed whatever its case, and the new one is appended after the
// remaining text, separated by a blank line. In the third case [sendawaylab] sits between [A] and
// [B], so [B] moves up and [SendawayLab] ends the file. With no file, only the section is written.
TEST(FirstStartServer, DataSourceReplacesItsOwnSectionAndKeepsTheRest) {
    const QString section = QStringLiteral("[SendawayLab]\nDriver=PostgreSQL Unicode\n");
    struct Case {
        const char* name;
        const char* before; // nullptr: no file
        const char* after;
    } cases[] = {
        {"no file yet", nullptr, "[SendawayLab]\nDriver=PostgreSQL Unicode\n"},
        {"other sources kept", "[Other]\nDriver=SQLite3\nDatabase=/x.db\n",
         "[Other]\nDriver=SQLite3\nDatabase=/x.db\n\n[SendawayLab]\nDriver=PostgreSQL Unicode\n"},
        {"an earlier one replaced, whatever its case",
         "[A]\nX=1\n\n[sendawaylab]\nDriver=Old\nServername=old\n\n[B]\nY=2\n",
         "[A]\nX=1\n\n[B]\nY=2\n\n[SendawayLab]\nDriver=PostgreSQL Unicode\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odbc.ini"));
        if (c.before)
            writeText(path, QString::fromUtf8(c.before));
        FirstStart::putDataSource(path, section);
        EXPECT_EQ(readText(path), QString::fromUtf8(c.after)) << c.name;
    }
}

// The first start as main() runs it, the dialog answered with keys.
class FirstStartDialog : public LoginTest {
protected:
    Home home;

    // The next first-start dialog, active with its first control focused,
    // is handed to answer.
    void whenAsked(std::function<void(frm_FirstStart&)> answer) {
        // The answer runs when the dialog goes modal. The dialog is made the active window and
        // pending events are processed first, so the keys that follow reach its focused control.
        script.onModal<frm_FirstStart>([answer](frm_FirstStart& d) {
            QApplication::setActiveWindow(&d);
            d.activateWindow();
            QCoreApplication::processEvents();
            answer(d);
        });
    }
    // Types into whatever has focus, then Tab moves to the next field in tab order.
    static void typeField(const QString& text) {
        keyboard::typeInto(keyboard::focused(), text);
        keyboard::press(Qt::Key_Tab);
    }
    int firstStartDialogs() const {
        return int(script.dialogsOf(QStringLiteral("frm_FirstStart")).size());
    }
};

// With only the system folder present, preparation succeeds without showing the dialog and sets
// WINDIR to that folder.
TEST_F(FirstStartDialog, IsNotShownWhereAConfigurationFolderIsFound) {
    QDir().mkpath(home.places.systemFolders.first());
    ASSERT_TRUE(FirstStart::prepareConfiguration(home.places));
    EXPECT_EQ(firstStartDialogs(), 0);
    EXPECT_EQ(qEnvironmentVariable("WINDIR"), home.places.systemFolders.first());
}

// Escape cancels, so preparation returns false and WINDIR is unchanged. The temporary home stays
// empty, showing that no folder, ini or demo host was written.
TEST_F(FirstStartDialog, EscapeQuitsWritingNothing) {
    const QString windir = qEnvironmentVariable("WINDIR");
    whenAsked([](frm_FirstStart&) { keyboard::press(Qt::Key_Escape); });
    EXPECT_FALSE(FirstStart::prepareConfiguration(home.places));
    EXPECT_EQ(firstStartDialogs(), 1);
    EXPECT_EQ(qEnvironmentVariable("WINDIR"), windir);
    EXPECT_EQ(QDir(home.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

// Return on the initially focused demo button lays out host.db under the data folder and records
// it as SendawayDemo in odbc.ini. WINDIR is set to the user folder and no prompt appears.
TEST_F(FirstStartDialog, TheDemoIsLaidOutAndLogsInAsItsUnrestrictedUser) {
    whenAsked([](frm_FirstStart& d) {
        ASSERT_EQ(keyboard::focused(), d.cmdDemo);
        keyboard::press(Qt::Key_Return);
    });
    ASSERT_TRUE(FirstStart::prepareConfiguration(home.places));
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_EQ(qEnvironmentVariable("WINDIR"), home.places.userFolder);
    const QString demoHost = home.path(QStringLiteral("share/sendaway/demo/host.db"));
    EXPECT_TRUE(QFileInfo::exists(demoHost));
    EXPECT_EQ(IniFile::load(home.places.odbcIni)
                  .value(QStringLiteral("SendawayDemo"), QStringLiteral("Database")),
              demoHost);

    // ODBCINI points the program at the odbc.ini just written, so the normal start logs in as demo
    // without any log-on dialog.
    qputenv("ODBCINI", QFile::encodeName(home.places.odbcIni));
    auto main = makeMain();
    main->MDIForm_Load();
    EXPECT_TRUE(appState().gLoggedIn);
    EXPECT_EQ(appState().gUID, QStringLiteral("demo"));
    EXPECT_EQ(logOnDialogs(), 0);
    main->Log_out();

    // Chosen again (its configuration lost), the demo host is taken as it is.
    sqlite3* raw = nullptr;
    // A table is added to the demo host and the user folder is deleted before choosing the demo
    // again. The select on kept_work preparing without error shows that the existing host.db was
    // reused and not replaced.
    ASSERT_EQ(sqlite3_open(demoHost.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "create table kept_work (a int)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    QDir(home.places.userFolder).removeRecursively();
    whenAsked([](frm_FirstStart&) { keyboard::press(Qt::Key_Return); });
    ASSERT_TRUE(FirstStart::prepareConfiguration(home.places));
    ASSERT_EQ(sqlite3_open(demoHost.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, "select a from kept_work", -1, &st, nullptr), SQLITE_OK);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

// The server page is reached by keys alone: Tab moves from the demo to the server button, and
// Space opens page 1 with the Server field focused.
TEST_F(FirstStartDialog, TheServerIsNamedByKeysAndTheLogInAsksThePassword) {
    writeText(home.places.odbcIni, QStringLiteral("[Mine]\nDriver=SQLite3\nDatabase=/m.db\n"));
    whenAsked([](frm_FirstStart& d) {
        keyboard::press(Qt::Key_Tab); // from the demo to the server button
        ASSERT_EQ(keyboard::focused(), d.cmdServer);
        keyboard::press(Qt::Key_Space);
        ASSERT_EQ(d.pages->currentIndex(), 1);
        ASSERT_EQ(keyboard::focused(), d.txtServer);
        typeField(QStringLiteral("db.lab.example"));
        // Ctrl+A selects whatever the port field holds, so typing 5433 replaces it.
        keyboard::press(Qt::Key_A, Qt::ControlModifier);
        typeField(QStringLiteral("5433"));
        keyboard::press(Qt::Key_Tab); // the database left empty
        typeField(QStringLiteral("pat"));
        // Return with an empty Database raises a prompt and keeps the dialog open. The database is
        // then typed straight into its field, and a second Return accepts.
        keyboard::press(Qt::Key_Return);
        ASSERT_TRUE(d.isVisible()) << "accepted without a database";
        keyboard::typeInto(d.txtDatabase, QStringLiteral("calibration"));
        keyboard::press(Qt::Key_Return);
    });
    ASSERT_TRUE(FirstStart::prepareConfiguration(home.places));
    // Exactly one prompt was raised, and it came from the refused first attempt.
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().at(0).text, QStringLiteral("Please enter the Database."));
    EXPECT_EQ(qEnvironmentVariable("WINDIR"), home.places.userFolder);

    // The existing [Mine] source survives beside the newly written server section.
    const IniFile sources = IniFile::load(home.places.odbcIni);
    EXPECT_EQ(sources.value(QStringLiteral("Mine"), QStringLiteral("Database")),
              QStringLiteral("/m.db"));
    const QString lab = QString::fromLatin1(FirstStart::kServerDsn);
    EXPECT_EQ(sources.value(lab, QStringLiteral("Driver")), QStringLiteral("PostgreSQL Unicode"));
    EXPECT_EQ(sources.value(lab, QStringLiteral("Servername")), QStringLiteral("db.lab.example"));
    EXPECT_EQ(sources.value(lab, QStringLiteral("Port")), QStringLiteral("5433"));
    EXPECT_EQ(sources.value(lab, QStringLiteral("Database")), QStringLiteral("calibration"));
    // The DB_login written to the user folder's trelmo.ini names the data source and user but
    // holds no password, so the log-in has to ask for it.
    const IniFile trelmo =
        IniFile::load(QDir(home.places.userFolder).filePath(QStringLiteral("trelmo.ini")));
    EXPECT_EQ(trelmo.value(QStringLiteral("database"), QStringLiteral("DB_login")),
              QStringLiteral("dsn=SendawayLab;uid=pat"));

    // The normal log-in follows: the password is asked.
    qputenv("ODBCINI", QFile::encodeName(home.places.odbcIni));
    // The log-on dialog is cancelled after recording what it showed. Its title carries the data
    // source in lower case, and pat is already in the user field. Cancelling leaves the program
    // logged out.
    Seen seen;
    cancelLogOn(&seen);
    auto main = makeMain();
    main->MDIForm_Load();
    EXPECT_EQ(logOnDialogs(), 1);
    EXPECT_EQ(seen.title, QStringLiteral("Logon to 'sendawaylab'"));
    EXPECT_EQ(seen.uid, QStringLiteral("pat"));
    EXPECT_FALSE(appState().gLoggedIn);
}

} // namespace
