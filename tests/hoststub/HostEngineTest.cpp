/*
 * Checks the host database engine through the test's connection layer: a reader alongside an open
 * write transaction on the same file, per-statement row counts of a multi-statement run, and the
 * type checks of host columns. The fixture adds a second data source over the same database with a
 * short lock wait, so a blocked write returns an error quickly instead of waiting long. Each
 * failing call is turned into an error code through errorOf, so the expectations compare numbers.
 */
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "support/DbTestUtil.h"
#include "support/HostFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using db::Connection;
namespace err = db::err;
using testutil::errorOf;

namespace {

// Adds to HostTest a data source whose lock wait is short, and a way to turn one execute into its
// error code.
class HostEngine : public HostTest {
protected:
    // The host through a data source that waits only 150 ms for a lock.
    QString impatientText(const char* uid) {
        QFile ini(odbcIniPath());
        // The section is appended at most once per fixture, guarded by mImpatient. It reuses
        // databasePath(), so both data sources reach the same file and differ only in Timeout=150.
        if (!mImpatient && ini.open(QIODevice::Append)) {
            ini.write(QStringLiteral("\n[Impatient]\nDriver=SQLite3\nDatabase=%1\nTimeout=150\n")
                          .arg(databasePath())
                          .toUtf8());
            mImpatient = true;
        }
        const QString text = connectionText(QString::fromLatin1(uid));
        // This is the user's usual connection text with every occurrence of dsn() replaced by
        // Impatient, so the login and other settings stay as connectionText makes them.
        return QString(text).replace(dsn(), QStringLiteral("Impatient"));
    }

    // Returns the code errorOf reports for the execute, which the tests compare with 0 for success
    // or with an err:: constant.
    qint32 outcomeOf(Connection& conn, const QString& sql) {
        return errorOf([&] { conn.execute(sql); });
    }

    bool mImpatient = false;
};

} // namespace

TEST_F(HostEngine, LogInAndReadWhileAnotherConnectionHoldsAWriteTransaction) {
    Connection writer;
    writer.open(connectionText(QString::fromLatin1(hoststub::kDemoUid)));
    // The transaction stays uncommitted until later, so the writer's lock is held while the reader
    // opens, reads and tries to write.
    writer.beginTrans();
    writer.execute(QStringLiteral("update qv.inventory set I4225 = 'Out' where I4201 = 'L1-0002'"));

    // The host file keeps a write-ahead log: readers do not wait for the writer.
    Connection reader;
    // Opening through the short-wait data source still succeeds while the write is held.
    EXPECT_EQ(errorOf([&] { reader.open(impatientText(hoststub::kLab1Uid)); }), 0);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(
        testutil::scalar(reader, QStringLiteral("Select qvlevel from qv.userlist where qvuser = "
                                                "'lab1tech'"))
            .toString(),
        QStringLiteral("2"));
    // The writer's uncommitted change to L1-0002, made through qv.inventory, is not seen here
    // through LAB1.inventory.
    EXPECT_NE(
        testutil::scalar(reader, QStringLiteral("select I4225 from LAB1.inventory where I4201 = "
                                                "'L1-0002'"))
            .toString(),
        QStringLiteral("Out"));
    // A second writer waits for the first, and past its wait hears of a lock.
    EXPECT_EQ(outcomeOf(reader, QStringLiteral("update LAB1.inventory set I4225 = 'In' where "
                                               "I4201 = 'L1-0001'")),
              err::LockTimeout);
    // The commit releases the lock: the same update now succeeds, and the reader sees the
    // committed 'Out' for L1-0002.
    writer.commitTrans();
    EXPECT_EQ(outcomeOf(reader, QStringLiteral("update LAB1.inventory set I4225 = 'In' where "
                                               "I4201 = 'L1-0001'")),
              0);
    EXPECT_EQ(
        testutil::scalar(reader, QStringLiteral("select I4225 from LAB1.inventory where I4201 = "
                                                "'L1-0002'"))
            .toString(),
        QStringLiteral("Out"));
}

TEST_F(HostEngine, ASegregateViewCountsTheRowsItsStatementsChange) {
    Connection conn;
    conn.open(connectionText(QString::fromLatin1(hoststub::kLab1Uid)));
    // run executes all three statements in one call. The first matches L1-0002 (1). The second
    // matches nothing (0). The third goes through qv.inventory under a LAB1 login (1). The total
    // is 1 + 0 + 1 = 2.
    const db::ExecOutcome outcome = conn.run(
        QStringLiteral("update LAB1.inventory set I4225 = 'Out' where I4201 = 'L1-0002';\n"
                       "update LAB1.inventory set I4225 = 'Out' where I4201 = 'no such item';\n"
                       "update qv.inventory set I4225 = 'Out' where I4201 = 'L1-0003';"));
    EXPECT_EQ(outcome.statementRowsAffected, (QList<long>{1, 0, 1}));
    EXPECT_EQ(outcome.totalRowsAffected, 2);
}

TEST_F(HostEngine, HostColumnsRefuseValuesTheirTypesCannotHold) {
    Connection conn;
    conn.open(connectionText(QString::fromLatin1(hoststub::kLab1Uid)));
    struct Case {
        const char* assignment;
        qint32 expected;
    } cases[] = {
        {"I4207 = '1,300.00'", err::StatementRejected}, // money
        {"I4207 = '$120'", err::StatementRejected},
        {"I4229 = 'twelve'", err::StatementRejected},     // integer
        {"I4212 = 'yes'", err::StatementRejected},        // bit
        {"I4230 = '2026-02-30'", err::StatementRejected}, // date
        {"I4230 = '12/11/2026'", err::StatementRejected},
        {"I4228 = 'MM'", err::StatementRejected}, // char(1)
        {"I4207 = '1300.00'", 0},
        {"I4229 = '12'", 0},
        {"I4212 = 1", 0},
        {"I4230 = '2026/2/28'", 0},
        {"I4228 = 'Y'", 0},
    };
    // Each assignment is tried through both table names on row L1-0001. The refused cases come
    // first, so the row ends holding the last accepted values. The streamed table and assignment
    // name the failing pair.
    for (const Case& c : cases) {
        for (const char* table : {"LAB1.inventory", "qv.inventory"})
            EXPECT_EQ(outcomeOf(conn, QStringLiteral("update %1 set %2 where I4201 = 'L1-0001'")
                                          .arg(QLatin1String(table), QLatin1String(c.assignment))),
                      c.expected)
                << table << " " << c.assignment;
    }
    // The accepted '2026/2/28' reads back as a date through qv.inventory.
    EXPECT_EQ(testutil::scalar(
                  conn, QStringLiteral("select I4230 from qv.inventory where I4201 = 'L1-0001'"))
                  .toDate(),
              QDate(2026, 2, 28));
}
