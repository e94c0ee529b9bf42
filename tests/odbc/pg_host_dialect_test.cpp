// The host dialect on a PostgreSQL server: the program's own statements,
// translated and run step by step, behave as on the embedded engine.

#include "PgServer.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "support/DbTestUtil.h"

using namespace db;
using testutil::errorOf;
using testutil::scalar;

namespace {

// A table of the test's own in schema qv, made by host DDL.
QString hostTable(Connection& c, const QString& columns) {
    // The table takes the current test's name and is dropped first, so a rerun starts empty. It is
    // created through host DDL, which makes its char and varchar columns case-blind text on the
    // server.
    const QString name = PgServerTest::testName();
    c.execute(QStringLiteral("drop table if exists %1").arg(name));
    c.execute(QStringLiteral("create table %1 (%2)").arg(name, columns));
    return name;
}

} // namespace

// Uses the host connection text, so each statement below goes through the translator before
// reaching the server.
TEST_F(PgServerTest, HostTablesCompareTextWithoutRegardToCase) {
    conn.open(hostText());
    const QString t = hostTable(conn, QStringLiteral("Tag char(8) not null primary key, "
                                                     "Name varchar(20), Active bit default 1"));
    // The row is written through the qv-qualified name, while the later statements use the bare
    // name, and both reach the same table.
    conn.execute(QStringLiteral("insert into qv.%1 (Tag, Name) values (?, ?)").arg(t),
                 {QStringLiteral("a1"), QStringLiteral("Acme Labs")});
    // Literals and bound values alike find the row whatever the case.
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from %1 where Name = 'ACME LABS' and "
                                          "name like 'acme%' and Active = 1")
                               .arg(t))
                  .toInt(),
              1);
    // The bound value "A1" matches the stored "a1", so the update reports one row changed.
    EXPECT_EQ(conn.execute(QStringLiteral("update %1 set Active = 0 where Tag = ?").arg(t),
                           {QStringLiteral("A1")}),
              1);
    // The key is case-blind too: "A1" is the row already there.
    EXPECT_EQ(
        errorOf([&] { conn.execute(QStringLiteral("insert into %1 (Tag) values ('A1')").arg(t)); }),
        err::StatementRejected);
    // A text longer than its column is refused, as on the host.
    EXPECT_EQ(errorOf([&] {
                  // Nine characters into char(8) are refused by the length check the translator
                  // adds, not truncated.
                  conn.execute(QStringLiteral("insert into %1 (Tag) values ('123456789')").arg(t));
              }),
              err::StatementRejected);
    // The field name keeps the case written in the select ("Tag"), and Name keeps the case it was
    // stored with. Active reads false because of the update above.
    Recordset rs = conn.openRecordset(QStringLiteral("select Tag, Name, Active from %1").arg(t));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(0).name, QStringLiteral("Tag"));
    EXPECT_EQ(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Acme Labs"));
    EXPECT_EQ(rs.value(QStringLiteral("Active")).toBool(), false);
}

// Worked through the data: sum(N) is 2 + 5 = 7 and min(Tag) is 'a'. The update therefore sets 'a'
// to 7, and the final select gives 7 and 'a' + '!' = "a!".
TEST_F(PgServerTest, BatchesKeepTheirVariablesBetweenSteps) {
    conn.open(hostText());
    const QString t = hostTable(conn, QStringLiteral("Tag char(8) primary key, N integer"));
    // Two inserts in one execute call, relying on execute running each statement in turn.
    conn.execute(
        QStringLiteral("insert into %1 values ('a', 2); insert into %1 values ('b', 5)").arg(t));
    const ExecOutcome out =
        conn.run(QStringLiteral("begin\n declare total integer;\n declare first char(8);\n"
                                " select sum(N) into total from %1;\n"
                                " select min(Tag) into first from %1;\n"
                                " update %1 set N = total where Tag = first;\n"
                                " select total as t, first + '!' as f from dummy;\nend")
                     .arg(t));
    // Only the update contributes an entry. The declarations and the select-into steps add none to
    // statementRowsAffected.
    EXPECT_EQ(out.statementRowsAffected, QList<long>{1});
    ASSERT_TRUE(out.rows);
    ASSERT_EQ(out.rows->rowCount, 1);
    EXPECT_EQ(out.rows->value(0, 0).toInt(), 7);
    EXPECT_EQ(out.rows->value(0, 1).toString(), QStringLiteral("a!"));
    // 'A' finds the row stored as 'a', confirming the update's write through the case-blind key.
    EXPECT_EQ(scalar(conn, QStringLiteral("select N from %1 where Tag = 'A'").arg(t)).toInt(), 7);
}

TEST_F(PgServerTest, TodayIsTheProgramsDateAndDatesCompareAsDates) {
    conn.open(hostText());
    const QString t = hostTable(conn, QStringLiteral("Tag char(8) primary key, Due date"));
    // Two different host date spellings both store as dates.
    conn.execute(QStringLiteral("insert into %1 values ('a', '2024/03/01'); "
                                "insert into %1 values ('b', '2024-Mar-20')")
                     .arg(t));
    // With today pinned at 2024-03-15, 2024-03-01 is 14 days earlier and in 2024. 2024-03-20 is
    // later, so only 'a' passes all three tests.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    const QVariant overdue = scalar(
        conn, QStringLiteral("select Tag from %1 where Due < today(*) and year(Due) = 2024 and "
                             "datediff(day, Due, today(*)) = 14")
                  .arg(t));
    // Released before the check, so later tests read the real clock.
    Clock::release();
    EXPECT_EQ(overdue.toString(), QStringLiteral("a"));
}

// The same refusal as in the dialect test, seen through a live connection rather than the
// translator alone.
TEST_F(PgServerTest, RefusedStatementsNameWhatCouldNotBeHandled) {
    conn.open(hostText());
    try {
        conn.execute(QStringLiteral("create view v as select 1"));
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::StatementRejected);
        EXPECT_TRUE(e.description().contains(QLatin1String("CREATE view"))) << e.what();
    }
}

// conn holds the row lock in an open transaction while a second connection tries to update the
// same row.
TEST_F(PgServerTest, ALockHeldTooLongGivesTheLockError) {
    conn.open(hostText());
    const QString t = hostTable(conn, QStringLiteral("Tag char(8) primary key, N integer"));
    conn.execute(QStringLiteral("insert into %1 values ('a', 1)").arg(t));
    conn.beginTrans();
    conn.execute(QStringLiteral("update %1 set N = 2 where Tag = 'a'").arg(t));
    Connection other;
    other.open(hostText());
    // The data source waits one second for a lock.
    EXPECT_EQ(errorOf([&] {
                  // Waits on the data source's lock timeout and must fail with LockTimeout, not
                  // hang.
                  other.execute(QStringLiteral("update %1 set N = 3 where Tag = 'a'").arg(t));
              }),
              err::LockTimeout);
    // The rollback frees the lock and puts N back to 1, so the same update now goes through and
    // changes one row.
    conn.rollbackTrans();
    EXPECT_EQ(other.execute(QStringLiteral("update %1 set N = 3 where Tag = 'a'").arg(t)), 1);
}

// A long result comes in steps as the driver fetches it, whether the driver
// reads it whole or from a server cursor in blocks; a read stopped early
// leaves the connection ready for the next statement.
TEST_F(PgServerTest, ResultsComeInStepsAndAStoppedReadLeavesTheConnectionReady) {
    conn.open(hostText());
    const QString t = hostTable(conn, QStringLiteral("N int not null primary key"));
    // Inserts 1 to 10 one at a time with a bound value.
    for (int n = 1; n <= 10; ++n)
        conn.execute(QStringLiteral("insert into qv.%1 (N) values (?)").arg(t), {n});
    const QString sql = QStringLiteral("select N from qv.%1 order by N desc").arg(t);
    // Runs once reading the whole result and once reading from a server cursor in blocks. Both
    // must give the same steps.
    for (const QString& source : {hostText(), hostBlocksText()}) {
        Connection c;
        c.open(source);
        QList<int> stepSizes;
        QList<int> values;
        // StepSizes{2, 3} asks for a first step of 2 rows and then 3 per step, so 10 rows come as
        // 2, 3, 3, 2. Returning true asks for the next step.
        c.runInSteps(sql, db::StepSizes{2, 3}, [&](db::ResultPtr step) {
            EXPECT_EQ(step->fields.size(), 1);
            stepSizes << step->rowCount;
            for (int r = 0; r < step->rowCount; ++r)
                values << step->value(r, 0).toInt();
            return true;
        });
        EXPECT_EQ(values, (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1})) << source.toStdString();
        // Only the first four sizes are pinned, which allows a trailing step after the tenth row.
        ASSERT_GE(stepSizes.size(), 4) << source.toStdString();
        EXPECT_EQ(stepSizes.mid(0, 4), (QList<int>{2, 3, 3, 2})) << source.toStdString();

        int stepsTaken = 0;
        // Returning false stops the read after the first step.
        c.runInSteps(sql, db::StepSizes{2, 3}, [&](db::ResultPtr) {
            ++stepsTaken;
            return false;
        });
        EXPECT_EQ(stepsTaken, 1);
        // Running a query on the same connection right after the stopped read shows the connection
        // is not left busy.
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from qv.%1").arg(t)).toInt(), 10)
            << source.toStdString();
        // A transaction must also start and write after the stopped read. The rollback keeps N at
        // 1 to 10 for the next pass of the loop.
        c.beginTrans();
        c.execute(QStringLiteral("update qv.%1 set N = N + 100").arg(t));
        c.rollbackTrans();
    }
}
