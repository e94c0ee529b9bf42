/*
 * Exercises db::Connection directly against the PostgreSQL data source, with SQL sent as written
 * and no dialect translation. It covers logging in and telling the kinds of failed login apart,
 * batch row counts, rejected statements, transactions, the field types and values results report,
 * bound parameters, domains and procedure calls. Each test opens conn from goodText() and makes
 * its own table with freshTable(). errorOf() runs a callable and gives back the error number it
 * raised, for comparison with the err codes.
 */
#include "PgServer.h"
#include "platform/db/Recordset.h"
#include "support/DbTestUtil.h"

#include <QDate>
#include <QDateTime>

using db::Connection;
using db::DbError;
using db::FieldType;
namespace err = db::err;
using testutil::errorOf;
using testutil::scalar;

TEST_F(PgServerTest, ConnectsByDataSourceUserAndPassword) {
    conn.open(goodText());
    // The state is checked on both sides of close(), and current_user confirms the login used the
    // user from goodText().
    EXPECT_EQ(conn.state(), Connection::State::Open);
    EXPECT_EQ(scalar(conn, QStringLiteral("select current_user")).toString(),
              QStringLiteral("sendaway"));
    conn.close();
    EXPECT_EQ(conn.state(), Connection::State::Closed);
}

// The connection text itself is split at ";", so a password never holds one;
// braces and "=" reach the server as typed.
TEST_F(PgServerTest, APasswordWithBracesLogsIn) {
    conn.open(goodText());
    // The role is dropped first so a rerun does not fail on creating it.
    conn.execute(QStringLiteral("drop role if exists odd_pwd; create role odd_pwd login password "
                                "'p{w}d=1'"));
    Connection odd;
    // The braces and '=' in the password must reach the server unchanged for this login to
    // succeed.
    odd.open(
        text(QStringLiteral("SendawayPg"), QStringLiteral("odd_pwd"), QStringLiteral("p{w}d=1")));
    EXPECT_EQ(scalar(odd, QStringLiteral("select current_user")).toString(),
              QStringLiteral("odd_pwd"));
}

// Every case must throw a DbError carrying the expected number and a message containing the given
// fragment, matched case-insensitively. Refused passwords and users give LoginRejected. A missing
// server, data source or driver gives EngineUnreachable.
TEST_F(PgServerTest, FailedConnectionsTellRejectedFromUnreachable) {
    const struct {
        const char* name;
        QString text;
        qint32 expected;
        const char* inMessage;
    } cases[] = {
        {"wrong password",
         text(QStringLiteral("SendawayPg"), QStringLiteral("sendaway"), QStringLiteral("nope")),
         err::LoginRejected, "password authentication failed"},
        {"unknown user",
         text(QStringLiteral("SendawayPg"), QStringLiteral("ghost"), QStringLiteral("x")),
         err::LoginRejected, "ghost"},
        {"server not running",
         text(QStringLiteral("NotRunning"), QStringLiteral("sendaway"), QStringLiteral("sendaway")),
         err::EngineUnreachable, "connect"},
        {"unknown data source",
         text(QStringLiteral("NoSuchSource"), QStringLiteral("sendaway"),
              QStringLiteral("sendaway")),
         err::EngineUnreachable, "NoSuchSource"},
        {"driver not installed",
         text(QStringLiteral("NoDriver"), QStringLiteral("sendaway"), QStringLiteral("sendaway")),
         err::EngineUnreachable, "not found"},
    };
    for (const auto& c : cases) {
        Connection attempt;
        try {
            attempt.open(c.text);
            ADD_FAILURE() << c.name << ": connected";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.expected) << c.name << ": " << e.what();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.inMessage), Qt::CaseInsensitive))
                << c.name << ": " << e.what();
        }
        // Checked after either path: a failed open must leave the connection closed.
        EXPECT_FALSE(attempt.isOpen()) << c.name;
    }
}

TEST_F(PgServerTest, BatchCountsTheRowsOfEachStatement) {
    conn.open(goodText());
    const QString t = freshTable(conn, QStringLiteral("a int primary key, b varchar(10)"));
    EXPECT_EQ(
        conn.execute(QStringLiteral("insert into %1 values (1, 'x'), (2, 'y'), (3, 'z')").arg(t)),
        3);
    const db::ExecOutcome out =
        conn.run(QStringLiteral("update %1 set b = 'w' where a <= 2; delete from %1 where a = 99;\n"
                                "insert into %1 values (4, 'v'); select count(*) as n from %1;")
                     .arg(t));
    // Per statement: the update touches 2 rows, the delete 0 and the insert 1. The trailing select
    // adds no entry.
    EXPECT_EQ(out.statementRowsAffected, (QList<long>{2, 0, 1}));
    // rowsAffected holds the last data-changing statement's count (the insert's 1), and
    // totalRowsAffected is 2 + 0 + 1 = 3.
    EXPECT_EQ(out.rowsAffected, 1);
    EXPECT_EQ(out.totalRowsAffected, 3);
    ASSERT_TRUE(out.rows);
    ASSERT_EQ(out.rows->rowCount, 1);
    EXPECT_EQ(out.rows->value(0, 0).toInt(), 4);
    // A statement that returns rows gives -1 from execute, not a count.
    EXPECT_EQ(conn.execute(QStringLiteral("select * from %1").arg(t)), -1);
}

// Every server-side refusal maps to StatementRejected and keeps the server's text. "3" is expected
// for the too-long case because b is varchar(3).
TEST_F(PgServerTest, RejectedStatementsCarryTheServersMessage) {
    conn.open(goodText());
    const QString t = freshTable(conn, QStringLiteral("a int primary key, b varchar(3)"));
    conn.execute(QStringLiteral("insert into %1 values (1, 'x')").arg(t));
    const struct {
        const char* name;
        QString sql;
        const char* inMessage;
    } cases[] = {
        {"syntax", QStringLiteral("selec * from %1").arg(t), "syntax"},
        {"unknown table", QStringLiteral("select * from no_such_table"), "no_such_table"},
        {"duplicate key", QStringLiteral("insert into %1 values (1, 'y')").arg(t), "duplicate"},
        {"text into a number", QStringLiteral("insert into %1 values ('two', 'y')").arg(t), "two"},
        {"text too long", QStringLiteral("insert into %1 values (5, 'long')").arg(t), "3"},
    };
    for (const auto& c : cases) {
        try {
            conn.execute(c.sql);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), err::StatementRejected) << c.name << ": " << e.what();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.inMessage), Qt::CaseInsensitive))
                << c.name << ": " << e.what();
        }
    }
    // A rejected statement leaves the connection usable.
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from %1").arg(t)).toInt(), 1);
}

TEST_F(PgServerTest, ABatchStopsAtTheStatementThatFails) {
    conn.open(goodText());
    const QString t = freshTable(conn, QStringLiteral("a int primary key"));
    EXPECT_EQ(errorOf([&] {
                  // The second insert repeats key 1, so the batch must fail there.
                  conn.execute(QStringLiteral("insert into %1 values (1); insert into %1 values "
                                              "(1); insert into %1 values (2)")
                                   .arg(t));
              }),
              err::StatementRejected);
    // The third insert never ran.
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from %1 where a = 2").arg(t)).toInt(),
              0);
}

TEST_F(PgServerTest, TransactionsCommitAndRollBack) {
    conn.open(goodText());
    const QString t = freshTable(conn, QStringLiteral("a int primary key"));
    Connection other;
    other.open(goodText());
    const QString count = QStringLiteral("select count(*) from %1").arg(t);

    conn.beginTrans();
    EXPECT_TRUE(conn.inTransaction());
    conn.execute(QStringLiteral("insert into %1 values (1); insert into %1 values (2)").arg(t));
    EXPECT_EQ(scalar(conn, count).toInt(), 2);
    // A second connection must not see rows before commit.
    EXPECT_EQ(scalar(other, count).toInt(), 0) << "seen before commit";
    conn.rollbackTrans();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(scalar(conn, count).toInt(), 0);

    conn.beginTrans();
    conn.execute(QStringLiteral("insert into %1 values (3)").arg(t));
    // A failed statement inside the transaction still surfaces as StatementRejected. The rollback
    // then removes row 3 as well, which the zero count below confirms.
    EXPECT_EQ(errorOf([&] { conn.execute(QStringLiteral("insert into %1 values (3)").arg(t)); }),
              err::StatementRejected);
    conn.rollbackTrans();
    EXPECT_EQ(scalar(other, count).toInt(), 0);

    conn.beginTrans();
    conn.execute(QStringLiteral("insert into %1 values (4)").arg(t));
    conn.commitTrans();
    // After commit the other connection sees the one row.
    EXPECT_EQ(scalar(other, count).toInt(), 1);
    // After a commit every statement commits on its own again.
    conn.execute(QStringLiteral("insert into %1 values (5)").arg(t));
    EXPECT_EQ(scalar(other, count).toInt(), 2);
    // Committing with no transaction open is refused, not ignored.
    EXPECT_EQ(errorOf([&] { conn.commitTrans(); }), err::StatementRejected);
}

TEST_F(PgServerTest, ResultFieldsTellTheTypesTheGridsNeed) {
    conn.open(goodText());
    const QString t = freshTable(
        conn,
        QStringLiteral("d date, notes text, cost money, tiny smallint, n integer, big bigint, "
                       "code char(5), name varchar(20), flag boolean, at timestamp, "
                       "amount numeric(10,2), ratio double precision"));
    conn.execute(QStringLiteral("insert into %1 values ('2026-03-04', 'long note', 1234.5, 7, 42, "
                                "9000000000, 'ab', 'Ünïcode', true, '2026-03-04 05:06:07', "
                                "12.25, 0.5), (null, null, null, null, null, null, null, null, "
                                "null, null, null, null)")
                     .arg(t));
    // Ordering by d puts the dated row first, because PostgreSQL sorts nulls last in ascending
    // order. The loop below therefore reads the filled row first.
    db::Recordset rs = conn.openRecordset(QStringLiteral("select * from %1 order by d").arg(t));
    const struct {
        const char* name;
        FieldType type;
        QVariant value;
    } expected[] = {
        {"d", FieldType::Date, QDate(2026, 3, 4)},
        {"notes", FieldType::LongVarChar, QStringLiteral("long note")},
        {"cost", FieldType::Currency, 1234.5},
        {"tiny", FieldType::SmallInt, 7},
        {"n", FieldType::Integer, 42},
        {"big", FieldType::BigInt, qlonglong(9000000000)},
        {"code", FieldType::Char, QStringLiteral("ab   ")},
        {"name", FieldType::VarChar, QStringLiteral("Ünïcode")},
        {"flag", FieldType::Boolean, true},
        {"at", FieldType::DateTime, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))},
        {"amount", FieldType::Numeric, 12.25},
        {"ratio", FieldType::Double, 0.5},
    };
    ASSERT_EQ(rs.fieldCount(), int(std::size(expected)));
    ASSERT_EQ(rs.recordCount(), 2);
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(rs.field(i).name, QString::fromLatin1(e.name));
        EXPECT_EQ(int(rs.field(i).type), int(e.type)) << e.name;
        EXPECT_EQ(rs.value(i), e.value) << e.name;
    }
    // definedSize reports the declared lengths of char(5) and varchar(20).
    EXPECT_EQ(rs.field(6).definedSize, 5);
    EXPECT_EQ(rs.field(7).definedSize, 20);
    rs.moveNext();
    for (int i = 0; i < rs.fieldCount(); ++i)
        EXPECT_TRUE(rs.value(i).isNull()) << expected[i].name;
}

TEST_F(PgServerTest, ParametersKeepTheirTypesAndNulls) {
    conn.open(goodText());
    const QString t = freshTable(
        conn, QStringLiteral("s varchar(40), i integer, x double precision, d date, z text, "
                             "b boolean"));
    conn.execute(
        QStringLiteral("insert into %1 values (?, ?, ?, ?, ?, ?)").arg(t),
        {QStringLiteral("O'Brien; \"quoted\""), 12, 2.5, QDate(2026, 1, 31), QVariant(), true});
    db::Recordset rs = conn.openRecordset(QStringLiteral("select * from %1").arg(t));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("O'Brien; \"quoted\""));
    EXPECT_EQ(rs.value(1).toInt(), 12);
    EXPECT_EQ(rs.value(2).toDouble(), 2.5);
    EXPECT_EQ(rs.value(3).toDate(), QDate(2026, 1, 31));
    EXPECT_TRUE(rs.value(4).isNull());
    EXPECT_EQ(rs.value(5), QVariant(true));
}

TEST_F(PgServerTest, LongTextReadsWhole) {
    conn.open(goodText());
    const QString t = freshTable(conn, QStringLiteral("notes text"));
    QString note;
    // Builds 3000 lines, each with a non-ASCII character, so a partial read or wrong encoding
    // shows as a mismatch.
    for (int i = 0; i < 3000; ++i)
        note += QStringLiteral("line %1 é\n").arg(i);
    conn.execute(QStringLiteral("insert into %1 values (?)").arg(t), {note});
    EXPECT_EQ(scalar(conn, QStringLiteral("select notes from %1").arg(t)).toString(), note);
}

// A server without a one-byte integer or a currency type of its own declares
// them as domains; results report the base type, the catalogue the domain.
TEST_F(PgServerTest, DomainsTellOneByteIntegersAndCurrency) {
    conn.open(goodText());
    // Each domain is created in a DO block that swallows duplicate_object, so a rerun against the
    // same database goes on.
    conn.execute(QStringLiteral(
        "do $$ begin create domain tinyint as smallint check (value between 0 and 255); "
        "exception when duplicate_object then null; end $$; "
        "do $$ begin create domain currency as numeric(19,4); "
        "exception when duplicate_object then null; end $$"));
    const QString t =
        freshTable(conn, QStringLiteral("bits tinyint, cost currency, plain smallint"));
    conn.execute(QStringLiteral("insert into %1 values (200, 12.5, 3)").arg(t));
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("select bits, cost, plain, bits + 1 as more from %1").arg(t));
    EXPECT_EQ(int(rs.field(0).type), int(FieldType::TinyInt));
    EXPECT_EQ(rs.value(0).toInt(), 200);
    EXPECT_EQ(int(rs.field(1).type), int(FieldType::Currency));
    EXPECT_EQ(rs.value(1).toDouble(), 12.5);
    EXPECT_EQ(int(rs.field(2).type), int(FieldType::SmallInt));
    // bits + 1 is computed, so it reports integer rather than the domain.
    EXPECT_EQ(int(rs.field(3).type), int(FieldType::Integer)) << "an expression keeps its own type";

    // A table changed by DDL on the same connection is read afresh.
    conn.execute(QStringLiteral("alter table %1 alter column plain type tinyint").arg(t));
    // Reopened after the ALTER, plain must now report TinyInt rather than its old SmallInt.
    rs = conn.openRecordset(QStringLiteral("select plain from %1").arg(t));
    EXPECT_EQ(int(rs.field(0).type), int(FieldType::TinyInt));
}

TEST_F(PgServerTest, ProcedureCallFillsOutputParameters) {
    conn.open(goodText());
    // The function returns duedate as caldate plus days, with rtn 0. A null caldate sets duedate
    // null and rtn 1.
    conn.execute(
        QStringLiteral("create or replace function odbc_add_days(in caldate char(10), in days int, "
                       "out duedate char(10), out rtn int) as $$ begin "
                       "if caldate is null then duedate := null; rtn := 1; return; end if; "
                       "duedate := to_char(caldate::date + days, 'YYYY-MM-DD'); rtn := 0; end $$ "
                       "language plpgsql"));
    using db::ParamDirection;
    using db::ParamType;
    const struct {
        QVariant caldate;
        QVariant due;
        int rtn;
    } cases[] = {
        {QStringLiteral("2026-01-30"), QStringLiteral("2026-02-02"), 0},
        {QVariant(), QVariant(), 1},
    };
    for (const auto& c : cases) {
        QVector<db::Parameter> params{
            {QStringLiteral("caldate"), ParamType::Char, ParamDirection::Input, 10, c.caldate},
            {QStringLiteral("days"), ParamType::Integer, ParamDirection::Input, 0, 3},
            {QStringLiteral("duedate"), ParamType::Char, ParamDirection::Output, 10, {}},
            {QStringLiteral("rtn"), ParamType::Integer, ParamDirection::Output, 0, {}},
        };
        // The output values are written back into params, at indexes 2 and 3 in declaration order.
        conn.callProcedure(QStringLiteral("odbc_add_days"), params);
        EXPECT_EQ(params[2].value, c.due) << c.caldate.toString().toStdString();
        EXPECT_EQ(params[3].value.toInt(), c.rtn);
    }
    QVector<db::Parameter> none;
    // Calling an unknown procedure, even with no parameters, is refused as StatementRejected.
    EXPECT_EQ(errorOf([&] { conn.callProcedure(QStringLiteral("no_such_procedure"), none); }),
              err::StatementRejected);
}
