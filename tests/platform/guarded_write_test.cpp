/*
 * Tests db::guardedStatement, which joins a statement's original column values to its condition,
 * and db::executeGuarded, which runs such a statement. The first test compares the rewritten text
 * and parameter counts. The second writes through two connections on one file and expects a
 * DbError that db::isChangedElsewhere recognises once the row no longer holds the originals.
 */
#include "platform/db/Connection.h"
#include "platform/db/GuardedWrite.h"
#include "platform/db/Recordset.h"
#include "support/ScratchHost.h"

#include <gtest/gtest.h>

using db::DbError;
using db::Original;

// An existing condition is bracketed and ANDed, and a trailing semicolon is dropped. A null
// original becomes IS NULL with no parameter, and a statement with no WHERE gets one. A where
// inside a string or subquery is not taken for the statement's own, and no originals leave the
// text unchanged.
TEST(GuardedWrite, TheOriginalsJoinTheStatementsOwnCondition) {
    const struct {
        const char* sql;
        QList<Original> originals;
        const char* guarded;
        int params;
    } cases[] = {
        {"Update QV.ODQ_WorkOrders set RMA = 'R'  Where wTag = 'T'; ",
         {{QStringLiteral("RMA"), QStringLiteral("old")}},
         "Update QV.ODQ_WorkOrders set RMA = 'R'  Where (wTag = 'T') AND \"RMA\" = ?",
         1},
        {"update t set a = 1 where x = 1 or x = 2",
         {{QStringLiteral("a"), QVariant()}},
         "update t set a = 1 where (x = 1 or x = 2) AND \"a\" IS NULL",
         0},
        {"Update qv.ODQ_Options set Phrase_Out = 'Gone where?'",
         {{QStringLiteral("Phrase_Out"), QStringLiteral("Out")},
          {QStringLiteral("CalTypedefault"), 2}},
         "Update qv.ODQ_Options set Phrase_Out = 'Gone where?' WHERE \"Phrase_Out\" = ? AND "
         "\"CalTypedefault\" = ?",
         2},
        {"delete from t where (select 1 where 1) = 1",
         {{QStringLiteral("n"), 5}},
         "delete from t where ((select 1 where 1) = 1) AND \"n\" = ?",
         1},
        {"update t set a = 1 where x = 1", {}, "update t set a = 1 where x = 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const db::GuardedStatement s =
            db::guardedStatement(QString::fromLatin1(c.sql), c.originals);
        EXPECT_EQ(s.sql, QString::fromLatin1(c.guarded));
        EXPECT_EQ(s.params.size(), c.params);
    }
    // A select, or two statements, throws DbError.
    for (const char* notOne : {"select * from t", "update t set a = 1; update t set b = 2"})
        EXPECT_THROW(db::guardedStatement(QString::fromLatin1(notOne), {}), DbError) << notOne;
}

TEST(GuardedWrite, ARowChangedSinceItWasReadIsNotWritten) {
    ScratchHost host;
    host.raw(QStringLiteral("CREATE TABLE ODQ_Things (tag CHAR(38) PRIMARY KEY COLLATE NOCASE,"
                            " Name CHAR(64) COLLATE NOCASE, Cost MONEY, Notes TEXT);"
                            "INSERT INTO ODQ_Things VALUES ('A', 'Alpha', 12.3456, NULL);"));
    db::Connection mine, other;
    mine.open(host.managerText());
    other.open(host.managerText());
    // The row's Cost and Notes as read, 12.3456 and null, become the originals.
    db::Recordset read = mine.openRecordset(QStringLiteral("select * from qv.ODQ_Things"));
    const QList<Original> asRead = {{QStringLiteral("Cost"), read.value(QStringLiteral("Cost"))},
                                    {QStringLiteral("Notes"), read.value(QStringLiteral("Notes"))}};

    // What was read finds the row, whatever the values' types.
    EXPECT_EQ(db::executeGuarded(
                  mine,
                  QStringLiteral("update qv.ODQ_Things set Cost = 13, Notes = 'x' where tag = 'A'"),
                  asRead),
              1);
    // The same originals again: the row no longer holds them.
    other.execute(QStringLiteral("update qv.ODQ_Things set Name = 'Else' where tag = 'A'"));
    // mine's own first write left 13 and x, so the guard no longer matches; the write must throw,
    // and the error must count as changed elsewhere.
    try {
        db::executeGuarded(
            mine, QStringLiteral("update qv.ODQ_Things set Cost = 14 where tag = 'A'"), asRead);
        FAIL() << "written over the change";
    } catch (const DbError& e) {
        EXPECT_TRUE(db::isChangedElsewhere(e));
    }
    // Cost is still 13 from the first guarded write.
    db::Recordset after = mine.openRecordset(QStringLiteral("select Cost from qv.ODQ_Things"));
    EXPECT_DOUBLE_EQ(after.value(0).toDouble(), 13);
}
