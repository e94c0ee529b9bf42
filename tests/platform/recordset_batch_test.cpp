/*
 * Runs Recordset::updateBatch against a scratch database and checks both the SQL sent and the rows
 * that result. SetUp creates ODQ_Things with three rows, opens mConn and records every INSERT,
 * UPDATE and DELETE statement in mWrites. things() opens a set over the table, and tableRows()
 * rereads the table in tag order. Updates and deletes find their row by key plus the original
 * values of the columns they check, so a row changed or removed elsewhere fails the batch with
 * RowNotLocated and the changes stay pending. Further tests cover an engine refusal, a caller's
 * transaction, a set without key column and a detached set.
 */
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "support/DbTestUtil.h"
#include "support/ScratchHost.h"

#include <QDate>
#include <gtest/gtest.h>

using db::DbError;
using db::Recordset;
namespace err = db::err;

namespace {

// The scratch host with one more keyed table of three rows.
class RecordsetBatch : public ::testing::Test {
protected:
    // The key column tag compares without regard to case (COLLATE NOCASE), which
    // EngineRefusalKeepsChangesPending relies on, and row B's Due starts null.
    void SetUp() override {
        mHost.raw(
            QStringLiteral("CREATE TABLE ODQ_Things (tag CHAR(38) PRIMARY KEY COLLATE NOCASE,"
                           " Name CHAR(64) COLLATE NOCASE, Qty INTEGER, Due DATE);"
                           "INSERT INTO ODQ_Things VALUES ('A', 'Alpha', 1, '2024-01-10');"
                           "INSERT INTO ODQ_Things VALUES ('B', 'Bravo', 2, NULL);"
                           "INSERT INTO ODQ_Things VALUES ('C', 'Charlie', 3, '2024-03-01');"));
        mConn.open(mHost.managerText());
        // Only writing statements are kept, so the reads done by things() and tableRows() never
        // show up in mWrites.
        mConn.setStatementLogger([this](const QString& sql) {
            if (sql.startsWith(QLatin1String("INSERT")) ||
                sql.startsWith(QLatin1String("UPDATE")) || sql.startsWith(QLatin1String("DELETE")))
                mWrites << sql;
        });
    }

    Recordset things() {
        return mConn.openRecordset(QStringLiteral("select * from qv.ODQ_Things"));
    }

    // The table's rows as "tag|Name|Qty|Due", in tag order, read afresh.
    QStringList tableRows() {
        Recordset rs =
            mConn.openRecordset(QStringLiteral("select * from qv.ODQ_Things order by tag"));
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.value(c);
                // Nulls print as "null" and dates in ISO form, so the untouched row B reads
                // "B|Bravo|2|null".
                cells << (v.isNull()                              ? QStringLiteral("null")
                          : v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                  : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // find searches forward from the current row, so moveFirst makes every tag reachable; a
    // failing ASSERT here ends only this helper, not the calling test.
    static void moveToTag(Recordset& rs, const char* tag) {
        rs.moveFirst();
        ASSERT_TRUE(rs.find(QStringLiteral("tag = '%1'").arg(QLatin1String(tag))));
    }

    ScratchHost mHost;
    db::Connection mConn;
    QStringList mWrites;
};

TEST_F(RecordsetBatch, WritesInsertsUpdatesAndDeletesByKey) {
    Recordset rs = things();
    ASSERT_EQ(rs.recordCount(), 3);
    moveToTag(rs, "B");
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Bravo Two"));
    rs.setValue(QStringLiteral("Qty"), 20);
    rs.update();
    moveToTag(rs, "C");
    rs.deleteCurrent();
    rs.addNew();
    rs.setValue(QStringLiteral("tag"), QStringLiteral("D"));
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Delta's"));
    rs.setValue(QStringLiteral("Due"), QDate(2024, 5, 6));
    rs.update();

    // The edits were made in the order update B, delete C, insert D, yet the log below shows the
    // delete sent first, then the update, then the insert.
    rs.updateBatch();

    // The DELETE matches every column of C's original values; the UPDATE sets only the changed
    // columns and checks the key plus their old values; the INSERT names only the columns given a
    // value, so D's Qty stays null.
    EXPECT_EQ(mWrites,
              QStringList({
                  QStringLiteral("DELETE FROM qv.ODQ_Things WHERE \"tag\" = ? AND \"Name\" = ? "
                                 "AND \"Qty\" = ? AND \"Due\" = ?"),
                  QStringLiteral("UPDATE qv.ODQ_Things SET \"Name\" = ?, \"Qty\" = ? WHERE "
                                 "\"tag\" = ? AND \"Name\" = ? AND \"Qty\" = ?"),
                  QStringLiteral("INSERT INTO qv.ODQ_Things (\"tag\", \"Name\", \"Due\") VALUES "
                                 "(?, ?, ?)"),
              }));
    EXPECT_EQ(tableRows(), QStringList({QStringLiteral("A|Alpha|1|2024-01-10"),
                                        QStringLiteral("B|Bravo Two|20|null"),
                                        QStringLiteral("D|Delta's|null|2024-05-06")}));
    // No transaction was open before the call, and none is left open after it.
    EXPECT_FALSE(mConn.inTransaction());
    // C has left the set, D has joined it, and D stays current.
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Unmodified);
    EXPECT_EQ(rs.value(QStringLiteral("Name")), QVariant(QStringLiteral("Delta's")));

    // Written changes are the new original: a second batch writes nothing again,
    // and a later edit finds its row by the key it now has.
    mWrites.clear();
    rs.updateBatch();
    EXPECT_TRUE(mWrites.isEmpty());
    // The next batch's UPDATE locates D by its written tag and changes the tag to E.
    rs.setValue(QStringLiteral("tag"), QStringLiteral("E"));
    rs.updateBatch();
    EXPECT_EQ(tableRows().last(), QStringLiteral("E|Delta's|null|2024-05-06"));
}

TEST_F(RecordsetBatch, RowChangedBehindTheSetRollsBackAndKeepsEverythingPending) {
    Recordset rs = things();
    moveToTag(rs, "A");
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Alpha Two"));
    moveToTag(rs, "B");
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Bravo Two"));
    rs.addNew();
    rs.setValue(QStringLiteral("tag"), QStringLiteral("D"));
    rs.update();
    // Deleting B behind the set means the batch's UPDATE for B locates no row.
    mConn.execute(QStringLiteral("delete from qv.ODQ_Things where tag = 'B'"));
    const QStringList before = tableRows();

    try {
        rs.updateBatch();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::RowNotLocated);
    }
    EXPECT_EQ(tableRows(), before) << "the update of A was rolled back, D not inserted";
    EXPECT_FALSE(mConn.inTransaction());
    // The current row is still the added D, still waiting to be inserted.
    EXPECT_EQ(rs.status(), Recordset::RowStatus::New);
    moveToTag(rs, "A");
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Modified);
    EXPECT_EQ(rs.value(QStringLiteral("Name")), QVariant(QStringLiteral("Alpha Two")));

    // Dropping the change to the vanished row lets the rest go through.
    moveToTag(rs, "B");
    // Deleting B in the set turns its pending edit into a delete whose WHERE compares B's original
    // values; the row put back below has those same values (Due null), so that delete finds it.
    rs.deleteCurrent();
    mConn.execute(QStringLiteral("insert into qv.ODQ_Things (tag, Name, Qty) values ('B', "
                                 "'Bravo', 2)"));
    rs.updateBatch();
    // A is updated, B deleted, C untouched, and D inserted with only its tag.
    EXPECT_EQ(tableRows(), QStringList({QStringLiteral("A|Alpha Two|1|2024-01-10"),
                                        QStringLiteral("C|Charlie|3|2024-03-01"),
                                        QStringLiteral("D|null|null|null")}));
}

// Another workstation's write between the read and the batch: a change to a
// column this set also changes, or to a row it deletes, refuses the whole
// batch; a change to another column of the row is kept beside this one.
TEST_F(RecordsetBatch, RowChangedElsewhereIsNeverOverwritten) {
    // Each case resets row B, reads it, edits Name (and Due in one case), then lets a second
    // connection write before updateBatch; refused tells whether RowNotLocated is expected, and
    // rowB is B's row in tableRows form afterwards.
    const struct {
        const char* name;
        const char* elsewhere; // run on another connection after the read
        bool refused;
        const char* rowB; // afterwards
    } cases[] = {
        {"same column", "update qv.ODQ_Things set Name = 'Bravo Else' where tag = 'B'", true,
         "B|Bravo Else|2|null"},
        {"null column filled", "update qv.ODQ_Things set Due = '2024-09-09' where tag = 'B'", true,
         "B|Bravo|2|2024-09-09"},
        {"other column", "update qv.ODQ_Things set Qty = 7 where tag = 'B'", false,
         "B|Bravo Mine|7|null"},
        {"unchanged elsewhere", "update qv.ODQ_Things set Qty = 7 where tag = 'A'", false,
         "B|Bravo Mine|2|null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts B back to its read values, since the previous case's own write or the other
        // connection's write changed it.
        mConn.execute(QStringLiteral("update qv.ODQ_Things set Name = 'Bravo', Qty = 2, Due = "
                                     "null where tag = 'B'"));
        Recordset rs = things();
        moveToTag(rs, "B");
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Bravo Mine"));
        // Only this case also fills Due, which was null at the read, so the other connection
        // filling Due as well makes the batch refuse.
        const bool fillsDue = QByteArray(c.name) == "null column filled";
        if (fillsDue)
            rs.setValue(QStringLiteral("Due"), QDate(2024, 1, 1));
        rs.update();
        db::Connection other;
        other.open(mHost.managerText());
        other.execute(QString::fromLatin1(c.elsewhere));
        bool refused = false;
        try {
            rs.updateBatch();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), err::RowNotLocated);
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        // Index 1 is B in tag order; for "other column" it holds the other connection's Qty 7
        // beside this set's Name.
        EXPECT_EQ(tableRows().value(1), QString::fromLatin1(c.rowB));
        if (refused) {
            EXPECT_EQ(rs.status(), Recordset::RowStatus::Modified) << "kept for another try";
        }
    }

    // A row edited elsewhere is not deleted from under that edit.
    Recordset rs = things();
    // The DELETE compares every original column, so the Qty of 30 written below makes it miss C
    // and throw, and C keeps the other edit.
    moveToTag(rs, "C");
    rs.deleteCurrent();
    mConn.execute(QStringLiteral("update qv.ODQ_Things set Qty = 30 where tag = 'C'"));
    EXPECT_THROW(rs.updateBatch(), DbError);
    EXPECT_EQ(tableRows().value(2), QStringLiteral("C|Charlie|30|2024-03-01"));
}

TEST_F(RecordsetBatch, EngineRefusalKeepsChangesPending) {
    Recordset rs = things();
    rs.addNew();
    // Collides with the existing row 'A', so the engine rejects the INSERT and the batch fails
    // with StatementRejected.
    rs.setValue(QStringLiteral("tag"), QStringLiteral("a")); // the key ignores case
    rs.update();
    EXPECT_EQ(
        [&] {
            try {
                rs.updateBatch();
            } catch (const DbError& e) {
                return e.number();
            }
            // Reached only when nothing was thrown; 0 then fails the comparison.
            return 0;
        }(),
        err::StatementRejected);
    EXPECT_EQ(rs.status(), Recordset::RowStatus::New);
    EXPECT_EQ(tableRows().size(), 3);
}

TEST_F(RecordsetBatch, RunsInsideTheCallersTransaction) {
    Recordset rs = things();
    moveToTag(rs, "A");
    rs.setValue(QStringLiteral("Qty"), 7);
    // The transaction is begun after the edit and before the batch; updateBatch leaves it open, so
    // the rollback below decides row A's Qty.
    mConn.beginTrans();
    rs.updateBatch();
    EXPECT_TRUE(mConn.inTransaction()) << "the caller's transaction is the caller's to end";
    mConn.rollbackTrans();
    EXPECT_EQ(tableRows().first(), QStringLiteral("A|Alpha|1|2024-01-10"));
}

TEST_F(RecordsetBatch, WithoutKeyColumnNothingIsWritten) {
    // With tag absent from the column list, no column identifies a row, so the batch is refused
    // before any statement is sent and the edit stays.
    Recordset rs = mConn.openRecordset(QStringLiteral("select Name, Qty from qv.ODQ_Things"));
    rs.setValue(QStringLiteral("Qty"), 9);
    try {
        rs.updateBatch();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::StatementRejected);
        EXPECT_EQ(e.description(),
                  QStringLiteral("Insufficient key column information for updating or "
                                 "refreshing."));
    }
    EXPECT_TRUE(mWrites.isEmpty());
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Modified);
}

TEST_F(RecordsetBatch, DetachedSetKeepsItsRowsButCannotWrite) {
    Recordset rs = things();
    EXPECT_EQ(rs.activeConnection(), &mConn);
    // Drops the link to mConn; sorting, moving and deleting still work on the rows already read,
    // and Name DESC puts Charlie (C) first.
    rs.detach();
    rs.setSort(QStringLiteral("Name DESC"));
    rs.moveFirst();
    EXPECT_EQ(rs.value(QStringLiteral("tag")), QVariant(QStringLiteral("C")));
    rs.deleteCurrent();
    EXPECT_EQ(testutil::errorOf([&] { rs.updateBatch(); }), err::NotAllowed);
    // The local delete of C never reaches the table.
    EXPECT_EQ(tableRows().size(), 3);
}

} // namespace
