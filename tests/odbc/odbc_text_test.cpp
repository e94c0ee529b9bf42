/*
 * Checks the pure text parts of the ODBC layer without a database: how a SQLSTATE, and for a
 * failed connection also the server's message, becomes one of the program's error numbers; how a
 * batch is cut into statements, with each statement's parameter count and whether it changes rows;
 * and how a connection string is built from a DSN, user and password.
 */
#include "platform/db/odbc/BatchText.h"
#include "platform/db/odbc/OdbcDriver.h"
#include "platform/db/odbc/OdbcHandles.h"

#include <gtest/gtest.h>

namespace err = db::err;
using namespace db::odbc;

TEST(OdbcErrors, SqlStateClassesGiveTheThreeNumbers) {
    const struct {
        const char* state;
        qint32 expected;
    } cases[] = {
        {"28000", err::LoginRejected},     {"28P01", err::LoginRejected},
        {"08001", err::EngineUnreachable}, {"08S01", err::EngineUnreachable},
        {"IM002", err::EngineUnreachable}, {"42601", err::StatementRejected},
        {"42P01", err::StatementRejected}, {"23505", err::StatementRejected},
        {"23503", err::StatementRejected}, {"22P02", err::StatementRejected},
        {"22001", err::StatementRejected}, {"HYT00", err::LockTimeout},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorNumberForSqlState(QString::fromLatin1(c.state)), c.expected) << c.state;
}

// For state 08001 the message decides: authentication texts and a missing role give LoginRejected,
// anything else, a missing database included, gives EngineUnreachable. State 28000 is a refused
// login whatever the message, and IM002 stays unreachable even when the message mentions a
// password.
TEST(OdbcErrors, AFailedConnectionTellsARefusedLogInByTheServersMessage) {
    const struct {
        const char* state;
        const char* message;
        qint32 expected;
    } cases[] = {
        {"08001", "FATAL:  password authentication failed for user \"lab\"", err::LoginRejected},
        {"08001", "FATAL:  role \"ghost\" does not exist", err::LoginRejected},
        {"08001", "fe_sendauth: no password supplied", err::LoginRejected},
        {"08001", "could not connect to server: No such file or directory", err::EngineUnreachable},
        {"08001", "FATAL:  database \"gone\" does not exist", err::EngineUnreachable},
        {"28000", "anything", err::LoginRejected},
        {"IM002", "password authentication failed", err::EngineUnreachable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            connectFailureNumber(QString::fromLatin1(c.state), QString::fromLatin1(c.message)),
            c.expected)
            << c.message;
}

// A semicolon or ? inside single or double quotes, a block or line comment, or a $body$ block
// neither splits nor counts as a parameter. A -- comment ends at the newline, so the following
// semicolon still splits. Each statement is trimmed, and empty ones, as in " ; ;\n", are dropped.
TEST(OdbcBatchText, SplitsAtTheSemicolonsThatEndStatements) {
    const struct {
        const char* sql;
        std::vector<std::pair<const char*, int>> statements; // text, parameters
    } cases[] = {
        {"select 1", {{"select 1", 0}}},
        {"insert into t values (?, ?); update t set a = ?;",
         {{"insert into t values (?, ?)", 2}, {"update t set a = ?", 1}}},
        {"select 'a;b?' ; select \"x;?\"", {{"select 'a;b?'", 0}, {"select \"x;?\"", 0}}},
        {"select 'it''s; fine'", {{"select 'it''s; fine'", 0}}},
        {"select 1 -- one; two?\n; select 2", {{"select 1 -- one; two?", 0}, {"select 2", 0}}},
        {"select /* a; ? */ 1", {{"select /* a; ? */ 1", 0}}},
        {"create function f() returns int as $body$ begin return 1; end $body$ language plpgsql",
         {{"create function f() returns int as $body$ begin return 1; end $body$ language plpgsql",
           0}}},
        {" ; ;\n", {}},
    };
    for (const auto& c : cases) {
        const auto got = splitBatch(QString::fromUtf8(c.sql));
        // ASSERT rather than EXPECT, so the loop below never indexes past the end of got.
        ASSERT_EQ(got.size(), qsizetype(c.statements.size())) << c.sql;
        for (size_t i = 0; i < c.statements.size(); ++i) {
            EXPECT_EQ(got[qsizetype(i)].sql, QString::fromUtf8(c.statements[i].first)) << c.sql;
            EXPECT_EQ(got[qsizetype(i)].parameterCount, c.statements[i].second) << c.sql;
        }
    }
}

// The leading keyword is matched whatever its case; only insert, update and delete count, while
// select and create do not.
TEST(OdbcBatchText, KnowsWhichStatementsChangeRows) {
    const auto got = splitBatch(QStringLiteral(
        "INSERT into t values (1); Update t set a = 2; delete from t; select * from t; create "
        "table u (a int)"));
    ASSERT_EQ(got.size(), 5);
    EXPECT_TRUE(got[0].changesRows);
    EXPECT_TRUE(got[1].changesRows);
    EXPECT_TRUE(got[2].changesRows);
    EXPECT_FALSE(got[3].changesRows);
    EXPECT_FALSE(got[4].changesRows);
}

// Each value is wrapped in braces and every } inside is doubled, so "a;DSN=other}x" becomes
// {a;DSN=other}}x} and its ; stays part of the password. A { is kept as it is, and so are leading
// and trailing spaces, which stay inside the braces.
TEST(OdbcConnectionString, BracesEveryValueSoAPasswordCannotAddKeys) {
    db::ConnectionInfo info;
    info.dsn = QStringLiteral("Lab");
    info.uid = QStringLiteral("tech");
    info.pwd = QStringLiteral("a;DSN=other}x");
    EXPECT_EQ(odbcConnectionString(info), QStringLiteral("DSN=Lab;UID=tech;PWD={a;DSN=other}}x};"));
    info.pwd = QStringLiteral(" {pad} ");
    EXPECT_EQ(odbcConnectionString(info), QStringLiteral("DSN=Lab;UID=tech;PWD={ {pad}} };"));
}
