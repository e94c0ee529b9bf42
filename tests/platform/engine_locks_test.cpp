/*
 * Checks how connections behave while the database file's write lock is taken, either by a raw
 * SQLite handle standing in for another program or by a second Connection on the same file.
 * LockHolder takes the lock when it is built and gives it up on release() or destruction. The
 * tests open, read, write or begin transactions, and expect err::LockTimeout while the lock is
 * held and success once it is gone. The last test checks the row counts run() reports for each
 * statement of a batch and of a begin…end block.
 */
#include "support/DbTestUtil.h"
#include "support/ScratchHost.h"

#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using db::Connection;
namespace err = db::err;

using testutil::errorOf;
using testutil::scalar;

namespace {

// A connection outside the data layer that holds the file's write lock, as a
// commit in another program does, until release().
class LockHolder {
public:
    // The lock counts as held only when both statements succeed; on failure mHeld stays false, and
    // each test asserts it before going on.
    explicit LockHolder(const ScratchHost& host) {
        sqlite3_open(host.databasePath().toUtf8().constData(), &mDb);
        // EXCLUSIVE keeps even readers out of a file with a rollback journal.
        mHeld = sqlite3_exec(mDb, "BEGIN EXCLUSIVE; UPDATE things SET Qty = Qty + 1", nullptr,
                             nullptr, nullptr) == SQLITE_OK;
    }
    ~LockHolder() {
        release();
        sqlite3_close(mDb);
    }
    bool held() const { return mHeld; }
    // Rolling back undoes the update, so the table keeps its old contents. Clearing mHeld makes a
    // later call do nothing, such as the destructor's call after a test has already released.
    void release() {
        if (mHeld)
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        mHeld = false;
    }

private:
    sqlite3* mDb = nullptr;
    bool mHeld = false;
};

} // namespace

// The impatient log-in gives up while the lock is held. The error must be LockTimeout, the
// connection must stay closed, and its only error must mention locked.
TEST(EngineLocks, LogInThatOutlastsTheWaitIsALockNotAWrongPasswordOrForeignFile) {
    ScratchHost host;
    LockHolder lock(host);
    ASSERT_TRUE(lock.held());
    Connection conn;
    EXPECT_EQ(errorOf([&] { conn.open(host.impatientUserText()); }), err::LockTimeout);
    EXPECT_FALSE(conn.isOpen());
    ASSERT_EQ(conn.errors().size(), 1);
    EXPECT_TRUE(conn.errors().first().description().contains(QLatin1String("locked")))
        << conn.errors().first().description().toStdString();
}

TEST(EngineLocks, LogInWaitsOutAShortLockAndReads) {
    ScratchHost host;
    LockHolder lock(host);
    ASSERT_TRUE(lock.held());
    // The other program commits a moment later, well within the wait.
    std::unique_ptr<QThread> committer(QThread::create([&lock] {
        QThread::msleep(200);
        lock.release();
    }));
    committer->start();
    Connection conn;
    // The ordinary log-in succeeds because the lock is released after 200 ms, within its wait.
    EXPECT_EQ(errorOf([&] { conn.open(host.userText()); }), 0);
    // Joins the thread before the unique_ptr destroys the QThread and before lock is destroyed.
    committer->wait();
    ASSERT_TRUE(conn.isOpen());
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from things")).toInt(), 2);
}

// Uses two Connections on one file. first's beginTrans takes the write lock, so second times out
// both when it begins a transaction and when it runs a lone update, yet it still reads the
// committed value.
TEST(EngineLocks, WriteTransactionTakesTheLockAtBeginSoAnotherWriterWaitsForIt) {
    ScratchHost host;
    Connection first, second;
    first.open(host.userText());
    second.open(host.impatientUserText());
    first.beginTrans();
    // A transaction that reads first still holds the write lock from its start.
    EXPECT_EQ(scalar(first, QStringLiteral("select Qty from things where tag = '{A}'")).toInt(), 3);
    EXPECT_EQ(errorOf([&] { second.beginTrans(); }), err::LockTimeout);
    EXPECT_FALSE(second.inTransaction());
    EXPECT_EQ(errorOf([&] {
                  second.execute(QStringLiteral("update things set Qty = 9 where tag = '{B}'"));
              }),
              err::LockTimeout);
    // Readers are not held up by a writer that has not committed yet.
    EXPECT_EQ(scalar(second, QStringLiteral("select Qty from things where tag = '{B}'")).toInt(),
              5);
    first.execute(QStringLiteral("update things set Qty = 4 where tag = '{A}'"));
    first.commitTrans();
    second.beginTrans();
    second.execute(QStringLiteral("update things set Qty = 6 where tag = '{B}'"));
    second.commitTrans();
    // 4 from first's commit plus 6 from second's: the two rows now hold these quantities.
    EXPECT_EQ(scalar(first, QStringLiteral("select sum(Qty) from things")).toInt(), 10);
}

TEST(EngineLocks, LockErrorLeavesTheConnectionUsable) {
    ScratchHost host;
    Connection conn;
    conn.open(host.impatientUserText());
    {
        LockHolder lock(host);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(errorOf([&] { scalar(conn, QStringLiteral("select count(*) from things")); }),
                  err::LockTimeout);
    }
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from things")).toInt(), 2);
}

TEST(EngineRowCounts, EveryStatementOfABatchHasItsOwnCount) {
    ScratchHost host;
    Connection conn;
    conn.open(host.userText());
    const db::ExecOutcome outcome =
        conn.run(QStringLiteral("update things set Qty = 1 where tag = '{A}';\n"
                                "update things set Qty = 1 where tag = '{none}';\n"
                                "update things set Qty = 1 where tag = '{B}';"));
    // One count per statement, in order, including 0 for the tag that matches nothing;
    // rowsAffected equals the last statement's count.
    EXPECT_EQ(outcome.statementRowsAffected, (QList<long>{1, 0, 1}));
    EXPECT_EQ(outcome.totalRowsAffected, 2);
    EXPECT_EQ(outcome.rowsAffected, 1);

    // Relies on the batch above having set both rows' Qty to 1. The select into counts nothing,
    // the delete counts 2 and the insert 1, for a total of 3, and the closing select supplies
    // rows.
    const db::ExecOutcome mixed =
        conn.run(QStringLiteral("begin\ndeclare n int;\nselect count(*) into n from things;\n"
                                "delete from things where Qty = 1;\n"
                                "insert into things (tag, Name) values ('{C}', 'Gamma');\n"
                                "select n from dummy\nend"));
    EXPECT_EQ(mixed.statementRowsAffected, (QList<long>{2, 1}));
    EXPECT_EQ(mixed.totalRowsAffected, 3);
    ASSERT_TRUE(mixed.rows);

    // A plain select adds no counts.
    EXPECT_TRUE(conn.run(QStringLiteral("select * from things")).statementRowsAffected.isEmpty());
}
