/*
 * Tests how CommandLine::parse and CommandLine::fromArguments read a start line. "-k" turns on
 * maintenance and "-l" marks a log-in whose text follows it. Both switches are matched in any case
 * and anywhere in the line. The log-in text is lower-cased and trimmed, while the untouched line
 * is kept in text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// A switch may come after other words, as in "/x -K". Surrounding quotes and outer blanks are
// dropped from the log-in text, but blanks inside it are kept, so "DSN=Host; UID=x ;pwd=y" becomes
// "dsn=host; uid=x ;pwd=y".
TEST(CommandLine, SwitchesAreFoundAnywhereIgnoringCase) {
    struct Case {
        const char* line;
        bool maintenance;
        bool login;
        const char* loginText;
    };
    const Case cases[] = {
        {"", false, false, ""},
        {"-k", true, false, ""},
        {"/x -K", true, false, ""},
        {"-l dsn=Host;uid=Bob;pwd=Pw -k", true, true, "dsn=host;uid=bob;pwd=pw"},
        {"-k -l dsn=a;uid=b;pwd=c", true, true, "dsn=a;uid=b;pwd=c"},
        {"-L \"DSN=Host; UID=x ;pwd=y\"", false, true, "dsn=host; uid=x ;pwd=y"},
        {"  -l    dsn=x  ", false, true, "dsn=x"},
        // "-k" inside the connection text still counts; the text ends at its hyphen.
        {"-l dsn=lab-kiosk;uid=a;pwd=b", true, true, "dsn=lab"},
        {"-l", false, true, ""},
        {"-l ", false, true, ""},
        // One character after the switch is always skipped.
        {"-ldsn=x", false, true, "sn=x"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::parse(QString::fromLatin1(c.line));
        EXPECT_EQ(cl.maintenance, c.maintenance) << c.line;
        EXPECT_EQ(cl.hasLogin, c.login) << c.line;
        EXPECT_EQ(cl.loginText, QString::fromLatin1(c.loginText)) << c.line;
        EXPECT_EQ(cl.text, QString::fromLatin1(c.line));
    }
}

// The arguments are joined with single spaces, so text reads as if typed on one line and parses
// the same way.
TEST(CommandLine, ArgumentsAreJoinedAsOneLine) {
    const CommandLine cl = CommandLine::fromArguments(
        {QStringLiteral("-l"), QStringLiteral("dsn=A;uid=B;pwd=C"), QStringLiteral("-k")});
    EXPECT_EQ(cl.text, QStringLiteral("-l dsn=A;uid=B;pwd=C -k"));
    EXPECT_EQ(cl.loginText, QStringLiteral("dsn=a;uid=b;pwd=c"));
    EXPECT_TRUE(cl.maintenance);
}

} // namespace
