/*
 * Tests frm_Main::ParseConnStrToGlobals. It splits a connection text at semicolons and sets gDSN,
 * gUID and gPWD in the application state, lower-cased and with the blanks around "=" removed. It
 * never prompts the user.
 */
#include "LoginFixture.h"

namespace {

using ParseConnStr = LoginTest;

// The first part supplies only the data source, so "uid=bob;dsn=host" and a leading provider part
// leave gDSN empty. Any later part containing uid or pwd sets that field, so "uidpwd=z" sets both.
// Blanks inside a value survive, as in "s e".
TEST_F(ParseConnStr, SetsDataSourceUserAndPassword) {
    struct Case {
        const char* text;
        const char* dsn;
        const char* uid;
        const char* pwd;
    };
    const Case cases[] = {
        {"dsn=Host;uid=Bob;pwd=Secret", "host", "bob", "secret"},
        {"DSN = Host Name ; UID = bob ; PWD = s e", "host name", "bob", "s e"},
        {"dsn=host;pwd=p;uid=u;", "host", "u", "p"},
        {"dsn=host", "host", "", ""},
        {"dsn=host;uid=a = b", "host", "a=b", ""},
        {"dsn=host;pwd=;uid=x", "host", "x", ""},
        // Without "=" the whole part is the value.
        {"dsnhost;uid=bob", "dsnhost", "bob", ""},
        // The data source comes from the first part only; users from the others.
        {"uid=bob;dsn=host", "", "", ""},
        {"provider=msdasql;dsn=host;uid=bob;pwd=p", "", "bob", "p"},
        {"dsn=h;uidpwd=z", "h", "z", "z"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // The state is reset for each case, because fields absent from the text keep whatever they
        // held before.
        resetAppState();
        frm_Main::ParseConnStrToGlobals(QString::fromLatin1(c.text));
        EXPECT_EQ(appState().gDSN, QString::fromLatin1(c.dsn)) << c.text;
        EXPECT_EQ(appState().gUID, QString::fromLatin1(c.uid)) << c.text;
        EXPECT_EQ(appState().gPWD, QString::fromLatin1(c.pwd)) << c.text;
    }
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(ParseConnStr, MissingPartsKeepEarlierValues) {
    appState().gDSN = QStringLiteral("earlier");
    appState().gUID = QStringLiteral("pat");
    appState().gPWD = QStringLiteral("pw");
    // uid=bob is the first part, which is read only for the data source, so none of the three
    // earlier values changes.
    frm_Main::ParseConnStrToGlobals(QStringLiteral("uid=bob"));
    EXPECT_EQ(appState().gDSN, QStringLiteral("earlier"));
    EXPECT_EQ(appState().gUID, QStringLiteral("pat"));
    EXPECT_EQ(appState().gPWD, QStringLiteral("pw"));
}

} // namespace
