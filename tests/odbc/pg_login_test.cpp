/*
 * Drives frm_Main::OpenDatabase against server data sources, reading the login from a trelmo.ini
 * placed in a temporary directory that WINDIR points at for each test. SetUp returns early when
 * the base fixture skipped. Otherwise it resets application state and swaps WINDIR. TearDown
 * restores or unsets WINDIR and resets the state again. ScriptedUi records the prompts shown and
 * supplies the answers.
 */
#include "PgServer.h"
#include "app/frm_Main.h"
#include "core/AppState.h"
#include "platform/ui/ScriptedUi.h"

#include <QDir>
#include <QFile>

// Log-in against a server host: the program tells a refused password from a
// server that does not answer, with the messages it shows for the embedded
// host. The connection text comes from trelmo.ini, lower-cased on the way.
class PgLogin : public PgServerTest {
protected:
    void SetUp() override {
        PgServerTest::SetUp();
        if (IsSkipped())
            return;
        resetAppState();
        ASSERT_TRUE(mWindows.isValid());
        // Whether WINDIR was set is kept apart from its value, so TearDown can unset it rather
        // than leave it set to an empty value.
        mHadWinDir = qEnvironmentVariableIsSet("WINDIR");
        mOldWinDir = qgetenv("WINDIR");
        qputenv("WINDIR", mWindows.path().toLocal8Bit());
    }
    void TearDown() override {
        if (mHadWinDir)
            qputenv("WINDIR", mOldWinDir);
        else
            qunsetenv("WINDIR");
        resetAppState();
        PgServerTest::TearDown();
    }
    void writeLogin(const QString& dbLogin) {
        QFile ini(QDir(mWindows.path()).filePath(QStringLiteral("trelmo.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Only DB_login in [database] is written, holding the connection text as given.
        ini.write(QStringLiteral("[database]\nDB_login=%1\n").arg(dbLogin).toUtf8());
    }

    ui::ScriptedUi script;

private:
    QTemporaryDir mWindows;
    QByteArray mOldWinDir;
    bool mHadWinDir = false;
};

TEST_F(PgLogin, WrongPasswordAsksToTryAgain) {
    writeLogin(QStringLiteral("dsn=SendawayPg;uid=sendaway;pwd=nope"));
    // Cancel answers the retry prompt, so OpenDatabase gives up and returns false rather than
    // asking again.
    script.answer(ui::Answer::Cancel);
    frm_Main main(CommandLine::parse(QString()));
    EXPECT_FALSE(main.OpenDatabase());
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral("Invalid User ID or Password, Try again?")});
    EXPECT_FALSE(appState().gLoggedIn);
}

TEST_F(PgLogin, ServerNotRunningEndsTheProgramWithTheEngineMessage) {
    writeLogin(QStringLiteral("dsn=NotRunning;uid=sendaway;pwd=sendaway"));
    frm_Main main(CommandLine::parse(QString()));
    // An unreachable server ends the program by throwing ProgramEnded, after its last prompt shows
    // the terminating message.
    EXPECT_THROW(main.OpenDatabase(), ui::ProgramEnded);
    ASSERT_FALSE(script.prompts().isEmpty());
    EXPECT_EQ(script.prompts().last().text,
              QStringLiteral("Terminating...\nUnable to connect to the database.\n\nBe sure that "
                             "the Calibration Data Engine has been started."));
}
