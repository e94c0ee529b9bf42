/*
 * Covers reading a statement's rows in steps. Connection::runInSteps hands each step to a callback
 * whose return value decides whether the read goes on, and the steps are joined with append and
 * compared with one whole run. Recordset::appendRows grows an open set with a later step.
 * SteppedRead runs the read on a thread of its own and reports through its rowsArrived and
 * finished signals. Each test uses a ScratchHost whose things table starts with two rows, so every
 * row count is what addThings adds plus two.
 */
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/SteppedRead.h"
#include "support/ScratchHost.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using db::Connection;
using db::Recordset;
using db::ResultData;
using db::ResultPtr;

namespace {

// Adds rows to the scratch table: Name 'N00001'... with Qty counting down, so
// that a sort by Qty reverses the read order.
void addThings(const ScratchHost& host, int count) {
    // The recursive CTE counts i from 1 to count. For count 6, the rows run from N00001 with Qty 5
    // down to N00006 with Qty 0.
    host.raw(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) INSERT INTO things (tag, Name, Qty) SELECT "
                            "printf('{%06d}', i), printf('N%05d', i), %1 - i FROM n")
                 .arg(count));
}

// Ordered by Name, so a stepped read and a whole run return rows in the same order and can be
// compared row by row.
const QString kAll = QStringLiteral("select Name, Qty, Due from things order by Name");

// The callback returns false once the number of steps equals stopAfter, which ends the read. The
// default of -1 never matches, so the read runs to its end.
std::vector<ResultPtr> readInSteps(Connection& conn, const QString& sql, db::StepSizes sizes,
                                   int stopAfter = -1) {
    std::vector<ResultPtr> steps;
    conn.runInSteps(sql, sizes, [&](ResultPtr rows) {
        steps.push_back(rows);
        return int(steps.size()) != stopAfter;
    });
    return steps;
}

std::vector<int> sizesOf(const std::vector<ResultPtr>& steps) {
    std::vector<int> sizes;
    for (const ResultPtr& s : steps)
        sizes.push_back(s->rowCount);
    return sizes;
}

} // namespace

TEST(ReadInSteps, HandsAScreenfulFirstThenLargerStepsThatMakeUpTheWholeResult) {
    ScratchHost host;
    addThings(host, 8); // 10 rows with the two the table starts with
    Connection conn;
    conn.open(host.userText());
    // Ten rows with sizes {2, 3} come as a first step of 2, then steps of 3 and 3, and a last step
    // holding the remaining 2.
    const std::vector<ResultPtr> steps = readInSteps(conn, kAll, {2, 3});
    EXPECT_EQ(sizesOf(steps), (std::vector<int>{2, 3, 3, 2}));

    ResultData joined;
    joined.fields = steps.front()->fields;
    for (const ResultPtr& s : steps) {
        EXPECT_EQ(s->fields.size(), 3);
        joined.append(std::move(*s));
        // append moves the rows out, so the handed step is left with no rows.
        EXPECT_EQ(s->rowCount, 0);
    }
    const ResultPtr whole = conn.run(kAll).rows;
    ASSERT_EQ(joined.rowCount, whole->rowCount);
    for (int r = 0; r < whole->rowCount; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(joined.value(r, c), whole->value(r, c)) << r << "," << c;
    // The base table named by each field survives the join.
    EXPECT_EQ(joined.fields[0].baseTable, QStringLiteral("things"));
}

TEST(ReadInSteps, AnEmptyResultStillTellsItsFieldsAndAStopEndsTheRead) {
    ScratchHost host;
    addThings(host, 50);
    Connection conn;
    conn.open(host.userText());
    const auto empty =
        readInSteps(conn, QStringLiteral("select Name, Qty from things where Qty < 0"), {2, 3});
    // Even with no rows, exactly one step is handed over, and it still carries the statement's
    // fields.
    ASSERT_EQ(sizesOf(empty), std::vector<int>{0});
    EXPECT_EQ(empty.front()->fields.size(), 2);

    // With stopAfter 2, only steps of 5 and 10 are taken from the 52 rows.
    EXPECT_EQ(sizesOf(readInSteps(conn, kAll, {5, 10}, 2)), (std::vector<int>{5, 10}));
    // The connection is ready for the next statement after a stopped read.
    EXPECT_EQ(conn.run(QStringLiteral("select count(*) from things")).rows->value(0, 0).toInt(),
              52);
}

TEST(ReadInSteps, AFailingStatementThrowsAsARunDoes) {
    ScratchHost host;
    Connection conn;
    conn.open(host.userText());
    int calls = 0;
    // The callback would always go on, so calls staying 0 shows that the failure is thrown before
    // any step is handed over.
    EXPECT_THROW(conn.runInSteps(QStringLiteral("select Nothing from nowhere"), {},
                                 [&](ResultPtr) { return ++calls > 0; }),
                 db::DbError);
    EXPECT_EQ(calls, 0);
}

class GrowingRecordset : public ::testing::Test {
protected:
    // 6 added rows plus the 2 starting rows make 8, which comes as exactly one step of 3 and one
    // of 5. The Recordset is built on the first step alone, leaving steps[1] for the tests to
    // append.
    void SetUp() override {
        addThings(host, 6);
        conn.open(host.userText());
        for (const ResultPtr& s : readInSteps(conn, kAll, {3, 5}))
            steps.push_back(s);
        ASSERT_EQ(sizesOf(steps), (std::vector<int>{3, 5}));
        rows = Recordset(steps[0], nullptr);
    }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < rows.recordCount(); ++r)
            out << rows.valueAt(r, 0).toString();
        return out;
    }
    ScratchHost host;
    Connection conn;
    std::vector<ResultPtr> steps;
    Recordset rows;
};

TEST_F(GrowingRecordset, AppendedRowsFollowAndTheCurrentRowStays) {
    rows.moveNext();
    rows.appendRows(std::move(*steps[1]));
    EXPECT_EQ(rows.recordCount(), 8);
    EXPECT_EQ(names().last(), QStringLiteral("N00006"));
    // After the earlier moveNext, the position is 2, and appending does not move it.
    EXPECT_EQ(rows.absolutePosition(), 2);
    rows.moveLast();
    rows.moveNext();
    ASSERT_TRUE(rows.eof());
    // Rows arriving behind the end leave the set at its end.
    ResultData none;
    none.fields = steps[0]->fields;
    rows.appendRows(std::move(none));
    EXPECT_TRUE(rows.eof());
}

TEST_F(GrowingRecordset, TheSortAndFilterInForceTakeTheNewRowsIn) {
    rows.setSort(QStringLiteral("Qty"));
    rows.setFilter(QStringLiteral("Name LIKE 'N*'"));
    rows.appendRows(std::move(*steps[1]));
    // A sort by Qty puts N00006 (Qty 0) first. The filter leaves only the six rows whose names
    // start with N, even for rows appended after it was set.
    EXPECT_EQ(names(), (QStringList{"N00006", "N00005", "N00004", "N00003", "N00002", "N00001"}));
}

TEST_F(GrowingRecordset, AnEmptySetThatGrowsMovesToItsFirstRow) {
    auto empty = std::make_shared<ResultData>();
    empty->fields = steps[0]->fields;
    Recordset grown(empty, nullptr);
    ASSERT_TRUE(grown.eof());
    grown.appendRows(std::move(*steps[1]));
    EXPECT_EQ(grown.absolutePosition(), 1);
    // The second step starts with N00002, because the first step held the two starting rows and
    // N00001.
    EXPECT_EQ(grown.value(0).toString(), QStringLiteral("N00002"));
}

// addNew leaves a pending row, and while it exists appendRows throws DbError with NotAllowed.
TEST_F(GrowingRecordset, IsRefusedWhileAddedRowsAreThere) {
    rows.addNew();
    try {
        rows.appendRows(std::move(*steps[1]));
        FAIL() << "appended behind an added row";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::err::NotAllowed);
    }
}

// The read on a thread of its own, as the program runs it.
class SteppedReadOnItsThread : public ::testing::Test {
protected:
    void SetUp() override {
        script.letBackgroundWorkRun(true);
        conn.open(host.userText());
    }
    ScratchHost host;
    ui::ScriptedUi script;
    Connection conn;
    ui::SteppedRead read;
};

TEST_F(SteppedReadOnItsThread, HandsEveryRowThenEnds) {
    addThings(host, 2000);
    QSignalSpy ended(&read, &ui::SteppedRead::finished);
    int total = 0;
    int steps = 0;
    QObject::connect(&read, &ui::SteppedRead::rowsArrived, [&](ResultPtr rows) {
        total += rows->rowCount;
        ++steps;
    });
    read.start(conn, kAll, {100, 500});
    EXPECT_TRUE(read.isRunning());
    ASSERT_TRUE(ended.wait(10000));
    // The first argument of finished is an exception_ptr, and a null one means the read ended
    // without a failure.
    EXPECT_FALSE(ended.at(0).at(0).value<std::exception_ptr>());
    EXPECT_FALSE(read.isRunning());
    EXPECT_FALSE(read.wasCancelled());
    EXPECT_EQ(total, 2002);
    EXPECT_EQ(read.rowsRead(), 2002);
    // 2002 rows with sizes {100, 500} arrive as 100, 500, 500, 500 and 402, which makes five
    // steps.
    EXPECT_EQ(steps, 5);
}

TEST_F(SteppedReadOnItsThread, CancelStopsTheRowsAndEndsWithoutAFailure) {
    addThings(host, 50000);
    QSignalSpy ended(&read, &ui::SteppedRead::finished);
    int arrived = 0;
    QObject::connect(&read, &ui::SteppedRead::rowsArrived, [&](ResultPtr rows) {
        arrived += rows->rowCount;
        // The read is cancelled from inside the first rowsArrived slot, so only that first step of
        // 100 rows is counted.
        read.cancel();
    });
    read.start(conn, kAll, {100, 100});
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(read.wasCancelled());
    EXPECT_FALSE(ended.at(0).at(0).value<std::exception_ptr>());
    EXPECT_EQ(arrived, 100);
    // Nothing more comes once the read has ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, 100);
    // finished is emitted exactly once, even after a cancel.
    EXPECT_EQ(ended.size(), 1);
}

TEST_F(SteppedReadOnItsThread, AFailureReachesTheWindowsThread) {
    QSignalSpy ended(&read, &ui::SteppedRead::finished);
    read.start(conn, QStringLiteral("select Nothing from nowhere"));
    ASSERT_TRUE(ended.wait(10000));
    const auto failure = ended.at(0).at(0).value<std::exception_ptr>();
    ASSERT_TRUE(failure);
    // The failure raised on the read's thread travels as an exception_ptr and is rethrown here as
    // a DbError.
    EXPECT_THROW(std::rethrow_exception(failure), db::DbError);
    EXPECT_FALSE(read.wasCancelled());
}

// The reading connection is kept between reads: a later read still runs as
// the user who starts it and sees what was written meanwhile.
TEST_F(SteppedReadOnItsThread, AKeptReadingConnectionServesOnlyItsLoginAndSeesNewRows) {
    // Each call connects its own slot and disconnects it afterwards, so a later read cannot write
    // into a finished call's value. The result is the first column of the first row, or invalid
    // when no row came.
    const auto readOne = [&](Connection& as, const QString& sql) {
        QSignalSpy ended(&read, &ui::SteppedRead::finished);
        QVariant value;
        const auto arrived =
            QObject::connect(&read, &ui::SteppedRead::rowsArrived, [&](ResultPtr rows) {
                if (rows->rowCount > 0)
                    value = rows->value(0, 0);
            });
        read.start(as, sql);
        EXPECT_TRUE(ended.wait(10000));
        QObject::disconnect(arrived);
        return value;
    };
    const QString who = QStringLiteral("select current user");
    const QString count = QStringLiteral("select count(*) from things");
    EXPECT_EQ(readOne(conn, who).toString().toLower(), QStringLiteral("clerk"));
    EXPECT_EQ(readOne(conn, count).toInt(), 2);

    conn.execute(QStringLiteral("insert into things (tag, Name, Qty) values ('{new}', 'New', 1)"));
    // A row written through conn after earlier reads is counted by the next read.
    EXPECT_EQ(readOne(conn, count).toInt(), 3);

    Connection manager;
    manager.open(host.managerText());
    // A read started from the manager's connection runs as that login, and the following read from
    // conn runs as the clerk again.
    EXPECT_EQ(readOne(manager, who).toString().toLower(), QStringLiteral("qv"));
    EXPECT_EQ(readOne(conn, who).toString().toLower(), QStringLiteral("clerk"));
}
