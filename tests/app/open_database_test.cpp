/*
 * Tests OpenDatabase. It reads the connection text from the configuration or the command line,
 * shows the log-on dialog when user or password are absent, connects, refuses the system manager
 * ID, allows one retry after a refused password, and reads the user's row and desktop settings.
 * Success cases check the shared application state and the Log-out menu. Failure cases check the
 * prompts, how many dialogs opened and that nobody stays logged in. OpenDatabaseFatal groups the
 * conditions that end the program with a single OK message and no dialog.
 */
#include "LoginFixture.h"
#include "platform/db/DbError.h"
#include "platform/db/sqlite/EngineAccounts.h"

#include <QAction>
#include <QFile>

namespace {

using OpenDatabase = LoginTest;

// The opening of every message for a failure after connecting; the error source and description
// follow it.
const QString kQuiting = QStringLiteral("Quiting, unable to connect: \n\nError Source: ");

TEST_F(OpenDatabase, FullConnectionTextLogsInWithoutTheDialog) {
    // fullText gives data source, user and password together, so no dialog opens.
    writeLogin(fullText("demo"));
    auto main = makeMain();
    // Busy is set beforehand to show that OpenDatabase turns it off.
    ui::setBusy(true);
    EXPECT_TRUE(main->OpenDatabase());

    const AppState& s = appState();
    EXPECT_EQ(s.gDSN, QStringLiteral("sendawaytest"));
    EXPECT_EQ(s.gUID, QStringLiteral("demo"));
    EXPECT_EQ(s.gPWD, password("demo"));
    EXPECT_TRUE(s.gLoggedIn);
    ASSERT_NE(s.gConn, nullptr);
    EXPECT_TRUE(s.gConn->isOpen());
    EXPECT_EQ(s.gConn->info().uid, QStringLiteral("demo"));
    // The colours are packed as first + second*256 + third*65536, so 255, 255, 192 gives 12648447
    // and 204, 255, 204 gives 13434828.
    EXPECT_EQ(s.gRequiredColor, 255 + 255 * 256 + 192 * 65536);
    EXPECT_EQ(s.gDefaultColor, 204 + 255 * 256 + 204 * 65536);
    EXPECT_EQ(s.gTitleFontColor, 128 * 65536);
    EXPECT_EQ(s.gTitleSet, 1);
    EXPECT_TRUE(main->mnuLog_out->isEnabled());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(script.dialogs().isEmpty());
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(OpenDatabase, ReadsTheUsersNameLevelSegregateAndDesktop) {
    struct Case {
        const char* uid;
        const char* name; // null: the name on file is null
        const char* segregate;
        const char* level;
        const char* desktop;
        bool tools; // Fix Workorders and Options
    };
    // Taken together, the cases expect a missing, empty or blank last desktop to give "Default", a
    // lower-case segregate to be kept as stored, and the tools menus to be enabled for levels 4
    // and 5 and disabled for 0 to 3.
    const Case cases[] = {
        {"demo", "Dana Demo", "QV", "5", "default", true},
        {"viewer", "Val Viewer", "QV", "0", "Default", false},      // look-only
        {"lab1tech", "Pat O'Leary", "LAB1", "2", "Default", false}, // empty last desktop
        {"lab2tech", "Kim Larsen", "LAB2", "3", "Default", false},  // blank last desktop
        {"stdkeeper", "Sam Standard", "STD", "4", "Default", true}, // no last desktop
        {"qvlower", "Quinn Lower", "qv", "4", "Default", true},     // lower-case segregate
        {"noname", nullptr, "LAB1", "1", "Default", false},
    };
    for (const Case& c : cases) {
        resetAppState();
        // A name left from before shows that a null name on file leaves gUserName unchanged.
        appState().gUserName = QStringLiteral("Earlier Name");
        writeLogin(fullText(c.uid));
        auto main = makeMain();
        ASSERT_TRUE(main->OpenDatabase()) << c.uid;
        const AppState& s = appState();
        EXPECT_EQ(s.gUserName, c.name ? QString::fromUtf8(c.name) : QStringLiteral("Earlier Name"))
            << c.uid;
        EXPECT_EQ(s.gSegregate, QString::fromLatin1(c.segregate)) << c.uid;
        EXPECT_EQ(s.gUserLevel, QString::fromLatin1(c.level)) << c.uid;
        EXPECT_EQ(s.gDesktop, QString::fromLatin1(c.desktop)) << c.uid;
        EXPECT_EQ(main->mnuFixWorkorders->isEnabled(), c.tools) << c.uid;
        EXPECT_EQ(main->mnuOptions->isEnabled(), c.tools) << c.uid;
    }
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(OpenDatabase, TitleSetIsReadAndClamped) {
    // TitleSet is kept within 1 to 5: 0 becomes 1, 7 becomes 5 and 3 stays 3.
    const std::pair<const char*, int> cases[] = {{"0", 1}, {"7", 5}, {"3", 3}};
    for (const auto& [value, expected] : cases) {
        resetAppState();
        // The second argument adds a section to the configuration file.
        writeLogin(fullText("demo"),
                   QStringLiteral("[Language]\nTitleSet=%1\n").arg(QString::fromLatin1(value)));
        ASSERT_TRUE(makeMain()->OpenDatabase());
        EXPECT_EQ(appState().gTitleSet, expected) << value;
    }
}

TEST_F(OpenDatabase, ConfiguredValuesAreLowerCasedBeforeUse) {
    // The whole configured text is lower-cased, keys and values alike, so the upper-cased password
    // still ends equal to password("demo").
    writeLogin(QStringLiteral("DSN=SendawayTest;UID=DEMO;PWD=") + password("demo").toUpper());
    ASSERT_TRUE(makeMain()->OpenDatabase());
    EXPECT_EQ(appState().gUID, QStringLiteral("demo"));
    EXPECT_EQ(appState().gPWD, password("demo"));
}

TEST_F(OpenDatabase, UserIdWithAnApostropheIsQuoted) {
    // A user whose ID contains an apostrophe is added with an account, a user row and a last
    // desktop. The raw handle is closed before the window connects. The lookups must quote the
    // apostrophe to find these rows.
    db::sqlite::addAccount(raw(), QStringLiteral("o'brien"), QStringLiteral("pw"));
    exec(QStringLiteral("INSERT INTO userlist (qvuser, name, I4240, qvlevel) "
                        "VALUES ('o''brien', 'Sean O''Brien', 'LAB2', '2');"
                        "INSERT INTO desktoplast (duser, lastDesktop) "
                        "VALUES ('o''brien', 'Lab Desktop');"));
    closeRaw();
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=o'brien;pwd=pw"));
    ASSERT_TRUE(makeMain()->OpenDatabase());
    EXPECT_EQ(appState().gUserName, QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(appState().gSegregate, QStringLiteral("LAB2"));
    EXPECT_EQ(appState().gDesktop, QStringLiteral("Lab Desktop"));
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(OpenDatabase, CommandLineTextReplacesTheConfiguredOne) {
    writeLogin(fullText("viewer"));
    // -l and -L are both accepted, with or without quotes and with another switch after them.
    // Either way the command line's user wins over the configured one.
    const QString lines[] = {
        QStringLiteral("-l ") + fullText("lab1tech") + QStringLiteral(" -k"),
        QStringLiteral("-L \"") + fullText("lab1tech").toUpper() + QStringLiteral("\""),
    };
    for (const QString& line : lines) {
        resetAppState();
        ASSERT_TRUE(makeMain(line)->OpenDatabase()) << qPrintable(line);
        EXPECT_EQ(appState().gUID, QStringLiteral("lab1tech"));
        EXPECT_EQ(appState().gSegregate, QStringLiteral("LAB1"));
    }
}

TEST_F(OpenDatabase, DataSourceOnlyShowsTheDialogWithEmptyBoxes) {
    writeLogin(QStringLiteral("dsn=SendawayTest"));
    Seen seen;
    // With only the data source configured, the dialog opens with empty boxes.
    logOnAs(QStringLiteral("  demo "), QStringLiteral(" ") + password("demo") + QStringLiteral(" "),
            &seen);
    ASSERT_TRUE(makeMain()->OpenDatabase());
    EXPECT_EQ(seen.title, QStringLiteral("Logon to 'sendawaytest'"));
    EXPECT_EQ(seen.uid, QString());
    EXPECT_EQ(seen.pwd, QString());
    // Typed values are trimmed, and taken as typed otherwise.
    EXPECT_EQ(appState().gUID, QStringLiteral("demo"));
    EXPECT_EQ(appState().gPWD, password("demo"));
    EXPECT_TRUE(appState().gLoggedIn);
}

TEST_F(OpenDatabase, TypedPasswordIsSentAsTyped) {
    writeLogin(QStringLiteral("dsn=SendawayTest"));
    // Typed passwords are not lower-cased, so the upper-cased one is refused. Cancel to "Try
    // again?" then makes OpenDatabase return false.
    logOnAs(QStringLiteral("demo"), password("demo").toUpper());
    script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(makeMain()->OpenDatabase());
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral("Invalid User ID or Password, Try again?")});
}

TEST_F(OpenDatabase, CancelledDialogLogsNobodyIn) {
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo"));
    Seen seen;
    // A user is configured without a password, so the dialog opens with that user, and cancelling
    // returns false without any prompt.
    cancelLogOn(&seen);
    auto main = makeMain();
    EXPECT_FALSE(main->OpenDatabase());
    EXPECT_EQ(seen.uid, QStringLiteral("demo"));
    EXPECT_TRUE(appState().gLogonCancelled);
    EXPECT_FALSE(appState().gLoggedIn);
    // Either no connection was made or it has been closed.
    EXPECT_TRUE(appState().gConn == nullptr || !appState().gConn->isOpen());
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(OpenDatabase, SystemManagerIdIsRefusedAndTheDialogShowsAgain) {
    writeLogin(QStringLiteral("dsn=SendawayTest"));
    // The typed system manager ID is refused with a warning and the dialog opens again; the
    // second, valid log-on succeeds.
    logOnAs(QStringLiteral("QV"), password("QV"));
    logOnAs(QStringLiteral("demo"), password("demo"));
    ASSERT_TRUE(makeMain()->OpenDatabase());
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("The system manager ID cannot be used."));
    EXPECT_EQ(p.icon, ui::Icon::Error);
    EXPECT_EQ(p.title, QStringLiteral("Warning:"));
    EXPECT_EQ(logOnDialogs(), 2);
    EXPECT_EQ(appState().gUID, QStringLiteral("demo"));
}

TEST_F(OpenDatabase, ConfiguredSystemManagerIsRefusedBeforeConnecting) {
    writeLogin(fullText("QV"));
    Seen seen;
    // A configured system manager ID is refused before connecting, so gConn stays null, and the
    // dialog that follows shows the lower-cased ID.
    cancelLogOn(&seen);
    EXPECT_FALSE(makeMain()->OpenDatabase());
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral("The system manager ID cannot be used.")});
    EXPECT_EQ(seen.uid, QStringLiteral("qv"));
    EXPECT_EQ(appState().gConn, nullptr);
}

TEST_F(OpenDatabase, MissingPasswordAsksAgainWithTheConfiguredValues) {
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo"));
    Seen first, second;
    // An empty typed password gives an OK-only notice and a second dialog that again shows the
    // configured user and an empty password.
    logOnAs(QStringLiteral("demo"), QString(), &first);
    logOnAs(QStringLiteral("demo"), password("demo"), &second);
    ASSERT_TRUE(makeMain()->OpenDatabase());
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("Insufficient data to logon. Try again"));
    EXPECT_EQ(p.icon, ui::Icon::None);
    EXPECT_EQ(p.buttons, ui::Buttons::Ok);
    EXPECT_EQ(first.uid, QStringLiteral("demo"));
    EXPECT_EQ(second.uid, QStringLiteral("demo"));
    EXPECT_EQ(second.pwd, QString());
}

TEST_F(OpenDatabase, FourOrMorePartsStillLetTheUserLogOn) {
    // The trailing separator makes four parts, and with an empty password the dialog still opens
    // on the configured user.
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo;pwd=;"));
    Seen seen;
    logOnAs(QStringLiteral("demo"), password("demo"), &seen);
    ASSERT_TRUE(makeMain()->OpenDatabase());
    EXPECT_EQ(seen.title, QStringLiteral("Logon to 'sendawaytest'"));
    EXPECT_EQ(seen.uid, QStringLiteral("demo"));
}

TEST_F(OpenDatabase, RejectedPasswordCancelledReturnsFalse) {
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo;pwd=wrong"));
    // A refused configured password asks "Try again?". Cancel returns false with the connection
    // closed and busy cleared.
    script.answer(ui::Answer::Cancel);
    auto main = makeMain();
    EXPECT_FALSE(main->OpenDatabase());
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("Invalid User ID or Password, Try again?"));
    EXPECT_EQ(p.icon, ui::Icon::Question);
    EXPECT_EQ(p.buttons, ui::Buttons::OkCancel);
    EXPECT_FALSE(ui::isBusy());
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_FALSE(appState().gConn->isOpen());
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
}

TEST_F(OpenDatabase, RejectedPasswordRetriedOnceThroughTheDialog) {
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo;pwd=wrong"));
    script.answer(ui::Answer::Ok);
    Seen seen;
    // OK to the retry opens the dialog on values read again from the connection text, the wrong
    // password included.
    logOnAs(QStringLiteral("demo"), password("demo"), &seen);
    ASSERT_TRUE(makeMain()->OpenDatabase());
    EXPECT_EQ(seen.uid, QStringLiteral("demo"));
    EXPECT_EQ(seen.pwd, QStringLiteral("wrong")); // read again from the connection text
    EXPECT_TRUE(appState().gLoggedIn);
    EXPECT_EQ(appState().gSegregate, QStringLiteral("QV"));
}

TEST_F(OpenDatabase, SecondRejectionReachesTheCallerAndLeavesNobodyLoggedIn) {
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=demo;pwd=wrong"));
    script.answer(ui::Answer::Ok);
    logOnAs(QStringLiteral("demo"), QStringLiteral("still wrong"));
    auto main = makeMain();
    // A second refusal is not caught: a DbError numbered LoginRejected reaches the caller, after
    // only the first prompt.
    try {
        main->OpenDatabase();
        FAIL() << "the second failure was not passed on";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::err::LoginRejected);
    }
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(OpenDatabase, SecondFailureAfterConnectingLeavesNobodyLoggedIn) {
    writeLogin(QStringLiteral("dsn=SendawayTest;uid=ghost;pwd=wrong"));
    script.answer(ui::Answer::Ok);
    // The user connects on the retry but has no host user row. On this path the failure reaches
    // the caller as a DbError, and the connection is closed again.
    logOnAs(QStringLiteral("ghost"), password("ghost"));
    auto main = makeMain();
    EXPECT_THROW(main->OpenDatabase(), db::DbError);
    EXPECT_FALSE(appState().gLoggedIn);
    EXPECT_FALSE(appState().gConn->isOpen());
    EXPECT_FALSE(main->mnuLog_out->isEnabled());
}

// Conditions that end the program: the message shown, and nothing after it.
class OpenDatabaseFatal : public LoginTest {
protected:
    // arrange runs after the configuration is written and before the window is made, so it can
    // remove the file or change host tables. Each fatal case must end with exit code 1 after an
    // OK-only message and no dialog. With exactMessage false only the start is compared, for
    // messages whose end comes from the engine.
    void run(const QString& dbLogin, const std::function<void()>& arrange, const QString& message,
             ui::Icon icon, bool exactMessage = true) {
        writeLogin(dbLogin);
        if (arrange)
            arrange();
        EXPECT_THROW(makeMain()->OpenDatabase(), ui::ProgramEnded);
        EXPECT_TRUE(script.ended());
        EXPECT_EQ(script.exitCode(), 1);
        ASSERT_FALSE(script.prompts().isEmpty());
        const ui::Prompt& p = script.prompts().last();
        if (exactMessage)
            EXPECT_EQ(p.text, message);
        else
            EXPECT_TRUE(p.text.startsWith(message)) << qPrintable(p.text);
        EXPECT_EQ(p.icon, icon);
        EXPECT_EQ(p.buttons, ui::Buttons::Ok);
        EXPECT_EQ(logOnDialogs(), 0);
    }
};

TEST_F(OpenDatabaseFatal, ConnectionTextWithoutDataSource) {
    run(QStringLiteral("uid=demo;pwd=x"), {},
        QStringLiteral("Improper formatting of \"dsn=\" on the command line in the Trelmo "
                       "initialization file."),
        ui::Icon::Error);
}

TEST_F(OpenDatabaseFatal, MissingConfigurationFile) {
    // An empty text is written, and then the file itself is removed.
    run(
        QString(), [this] { QFile::remove(trelmoIniPath()); },
        QStringLiteral("Improper or missing \"[DB_login]\" section in Trelmo.INI.\nExiting..."),
        ui::Icon::Error);
}

TEST_F(OpenDatabaseFatal, EngineCannotBeReached) {
    // An unknown data source cannot be reached, which gives this message with a warning icon.
    run(QStringLiteral("dsn=NoSuchSource;uid=demo;pwd=x"), {},
        QStringLiteral("Terminating...\nUnable to connect to the database.\n\nBe sure that the "
                       "Calibration Data Engine has been started."),
        ui::Icon::Warning);
}

TEST_F(OpenDatabaseFatal, HostVersionBelowSeven) {
    // A host version below 7 is refused and the version found is named in the message.
    run(
        fullText("demo"), [this] { exec(QStringLiteral("UPDATE dbconfig SET version = 6")); },
        QStringLiteral("Cannot be run in version 6.\nUpgrade to version 7 or later.\n\n\n"
                       "Terminating!"),
        ui::Icon::Error);
}

TEST_F(OpenDatabaseFatal, HostWithoutVersion) {
    // With no version row the version in the message is blank.
    run(
        fullText("demo"), [this] { exec(QStringLiteral("DELETE FROM dbconfig")); },
        QStringLiteral("Cannot be run in version .\nUpgrade to version 7 or later.\n\n\n"
                       "Terminating!"),
        ui::Icon::Error);
}

TEST_F(OpenDatabaseFatal, UserWithoutAHostUserRow) {
    // Only the start of the message is fixed; its end is checked below.
    run(fullText("ghost"), {}, kQuiting, ui::Icon::None, false);
    EXPECT_TRUE(script.prompts().last().text.endsWith(
        QStringLiteral("\nError Description: Either BOF or EOF is True, or the current record "
                       "has been deleted. Requested operation requires a current record.")));
}

TEST_F(OpenDatabaseFatal, MissingDesktopColour) {
    // A NULL default colour makes reading the desktop fail with a type mismatch.
    run(
        fullText("demo"),
        [this] { exec(QStringLiteral("UPDATE Desktop SET DefaultColor = NULL")); },
        kQuiting + QStringLiteral("Sendaway\nError Description: Type mismatch"), ui::Icon::None);
}

TEST_F(OpenDatabaseFatal, NullSegregate) {
    // A NULL segregate for the user fails with an invalid use of Null.
    run(
        fullText("demo"),
        [this] { exec(QStringLiteral("UPDATE userlist SET I4240 = NULL WHERE qvuser = 'demo'")); },
        kQuiting + QStringLiteral("Sendaway\nError Description: Invalid use of Null"),
        ui::Icon::None);
}

} // namespace
