/*
 * Exercises the database connection layer against a scratch host that each test builds afresh. It
 * covers opening with good and bad credentials, running statements and batches, transactions,
 * field metadata, the program clock behind today(*), and read-only hosts. Tests open Connections
 * with text the host supplies and check outcomes through errorOf and scalar. errorOf is compared
 * with err codes, or with 0 where success is expected, and scalar reads one value from a query.
 * Tests that pin the Clock release it before they end. The read-only tests first append extra
 * data-source sections to the host's ini file and only then open.
 */
#include "platform/Clock.h"
#include "platform/db/Command.h"
#include "platform/db/Recordset.h"
#include "support/DbTestUtil.h"
#include "support/ScratchHost.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using db::Connection;
using db::DbError;
namespace err = db::err;

using testutil::errorOf;
using testutil::scalar;

// Bad credentials against a reachable host must come back as LoginRejected. A source name that
// does not resolve, one that points elsewhere, or no dsn at all must come back as
// EngineUnreachable, so a caller can tell the two apart by number alone.
TEST(ConnectionOpen, FailuresTellUnreachableFromRejected) {
    ScratchHost host;
    struct Case {
        const char* name;
        QString text;
        qint32 expected;
    } cases[] = {
        {"wrong password", host.connectionText(QStringLiteral("QV"), QStringLiteral("nope")),
         err::LoginRejected},
        {"unknown user", host.connectionText(QStringLiteral("nobody"), QStringLiteral("secret")),
         err::LoginRejected},
        {"missing data source",
         QStringLiteral("PROVIDER=MSDASQL;dsn=NoSuchSource;uid=QV;pwd=secret;"),
         err::EngineUnreachable},
        {"missing database file",
         QStringLiteral("PROVIDER=MSDASQL;dsn=Elsewhere;uid=QV;pwd=secret;"),
         err::EngineUnreachable},
        {"no data source at all", QStringLiteral("PROVIDER=MSDASQL;uid=QV;pwd=secret;"),
         err::EngineUnreachable},
    };
    // A fresh Connection per case means a failed open leaves exactly one recorded error, and that
    // error must carry the same number as the one thrown.
    for (const Case& c : cases) {
        Connection conn;
        EXPECT_EQ(errorOf([&] { conn.open(c.text); }), c.expected) << c.name;
        EXPECT_FALSE(conn.isOpen()) << c.name;
        ASSERT_EQ(conn.errors().size(), 1) << c.name;
        EXPECT_EQ(conn.errors().first().number(), c.expected) << c.name;
    }
}

// The provider, keywords, source name and user id are all in odd case here. The open must still
// succeed, and current user still reports QV in upper case.
TEST(ConnectionOpen, UserIdsIgnoreCaseAndSourceNamesToo) {
    ScratchHost host;
    Connection conn;
    conn.open(QStringLiteral("provider=msdasql;DSN=scratch;UID=qv;PWD=secret;"));
    EXPECT_EQ(conn.state(), Connection::State::Open);
    EXPECT_EQ(scalar(conn, QStringLiteral("select current user from dummy")).toString(),
              QStringLiteral("QV"));
}

// The ordinary user from userText is refused every DDL form, including GRANT and COMMENT, with
// StatementRejected. Only the manager text may create and drop, and dropping t1 again leaves the
// scratch host as seeded.
TEST(ConnectionExecute, DdlIsTheSystemManagersOnly) {
    ScratchHost host;
    Connection clerk;
    clerk.open(host.userText());
    for (const char* sql :
         {"create table t1 (a int)", "drop table things", "GRANT select on things to public",
          "comment on table things is \"x\""}) {
        EXPECT_EQ(errorOf([&] { clerk.execute(QString::fromLatin1(sql)); }), err::StatementRejected)
            << sql;
    }
    Connection manager;
    manager.open(host.managerText());
    manager.execute(QStringLiteral("create table t1 (a int)"));
    manager.execute(QStringLiteral("drop table t1"));
}

// The seed already holds tag {A} and requires Name, so the first two inserts break constraints
// while the rest fail to parse or resolve.
TEST(ConnectionExecute, ConstraintsAndSyntaxAreRejectedStatements) {
    ScratchHost host;
    Connection c;
    c.open(host.userText());
    const char* bad[] = {
        "insert into qv.things (tag, Name) values ('{A}', 'again')", // duplicate key
        "insert into qv.things (tag) values ('{C}')",                // not null
        "select nosuchcolumn from qv.things",
        "select \"NoSuchColumn\" from qv.things", // not a text literal on the host
        "selec * from qv.things",
        "select * from qv.things where (Name = 'x'",
        "select 'unterminated from qv.things",
        "select * from sys.nosuchthing",
    };
    for (const char* sql : bad)
        EXPECT_EQ(errorOf([&] { c.execute(QString::fromLatin1(sql)); }), err::StatementRejected)
            << sql;
    // Errors pile up across execute calls rather than resetting, so eight bad statements leave
    // eight entries until clearErrors empties the list.
    EXPECT_EQ(c.errors().size(), int(std::size(bad)));
    c.clearErrors();
    EXPECT_TRUE(c.errors().isEmpty());
}

TEST(ConnectionExecute, RowsAffectedAndBatches) {
    ScratchHost host;
    Connection c;
    c.open(host.userText());
    // The seed holds two rows, so an unfiltered update reports 2 and an update matching no tag
    // reports 0.
    EXPECT_EQ(c.execute(QStringLiteral("update qv.things set Qty = Qty + 1")), 2);
    EXPECT_EQ(c.execute(QStringLiteral("update qv.things set Qty = 1 where tag = '{none}'")), 0);
    // run takes a CRLF-separated batch. In this case rowsAffected is 2, which matches the second
    // update, while totalRowsAffected adds the first update's 1 to make 3. rows holds the final
    // select, where both rows were set to 20, giving 40.
    const db::ExecOutcome out = c.run(QStringLiteral(
        "update qv.things set Qty = 10 where tag = '{A}';\r\nupdate qv.things set Qty = 20;\r\n"
        "select sum(Qty) from qv.things"));
    EXPECT_EQ(out.rowsAffected, 2);
    EXPECT_EQ(out.totalRowsAffected, 3);
    ASSERT_TRUE(out.rows);
    EXPECT_EQ(out.rows->value(0, 0).toInt(), 40);
    // A batch stops at its first failure; what ran before stays done.
    EXPECT_EQ(errorOf([&] {
                  c.execute(QStringLiteral("update qv.things set Qty = 1;\r\n"
                                           "insert into qv.things (tag) values ('{C}');\r\n"
                                           "update qv.things set Qty = 2"));
              }),
              err::StatementRejected);
    // The first update set every Qty to 1, the insert then broke the not-null rule, and the third
    // update never ran, so the maximum is 1 rather than 2.
    EXPECT_EQ(scalar(c, QStringLiteral("select max(Qty) from qv.things")).toInt(), 1);
}

// Rolling back the unfiltered delete restores both seeded rows. Committing the delete of {B}
// leaves one row.
TEST(ConnectionExecute, TransactionsRollBack) {
    ScratchHost host;
    Connection c;
    c.open(host.userText());
    c.beginTrans();
    EXPECT_TRUE(c.inTransaction());
    c.execute(QStringLiteral("delete from qv.things"));
    c.rollbackTrans();
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from qv.things")).toInt(), 2);
    c.beginTrans();
    c.execute(QStringLiteral("delete from qv.things where tag = '{B}'"));
    c.commitTrans();
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from qv.things")).toInt(), 1);
}

// 'ALPHA' must match the stored 'Alpha', and a descending sort must put 'beta' first.
TEST(ConnectionExecute, TextComparesAndOrdersWithoutCase) {
    ScratchHost host;
    Connection c;
    c.open(host.userText());
    EXPECT_EQ(
        scalar(c, QStringLiteral("select count(*) from qv.things where Name = 'ALPHA'")).toInt(),
        1);
    db::Recordset rs =
        c.openRecordset(QStringLiteral("select Name from qv.things order by Name desc"));
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("beta"));
}

// Single-quoted aliases keep their trailing blank, as in 'Vendor Name '. A computed concatenation
// is typed VarChar. Key, base table and owner come back only for a plain column such as tag.
TEST(ConnectionExecute, FieldsCarryTypesAliasesAndKeys) {
    ScratchHost host;
    Connection c;
    c.open(host.userText());
    db::Recordset rs = c.openRecordset(QStringLiteral(
        "select tag, Name 'Vendor Name ', Qty, Due, Notes, Price 'Cost', Flag, Small, "
        "Name + ' (' + Notes + ')' 'Label' from qv.things order by tag"));
    struct Expect {
        const char* name;
        db::FieldType type;
    } expect[] = {
        {"tag", db::FieldType::Char},          {"Vendor Name ", db::FieldType::Char},
        {"Qty", db::FieldType::Integer},       {"Due", db::FieldType::Date},
        {"Notes", db::FieldType::LongVarChar}, {"Cost", db::FieldType::Currency},
        {"Flag", db::FieldType::Boolean},      {"Small", db::FieldType::TinyInt},
        {"Label", db::FieldType::VarChar},
    };
    ASSERT_EQ(rs.fieldCount(), int(std::size(expect)));
    for (int i = 0; i < rs.fieldCount(); ++i) {
        EXPECT_EQ(rs.field(i).name, QString::fromLatin1(expect[i].name));
        EXPECT_EQ(rs.field(i).type, expect[i].type) << expect[i].name;
    }
    // The metadata for tag traces back to table things owned by qv, and Name keeps its declared
    // width of 64.
    EXPECT_TRUE(rs.field(0).key);
    EXPECT_EQ(rs.field(0).baseTable, QStringLiteral("things"));
    EXPECT_EQ(rs.field(0).baseOwner, QStringLiteral("qv"));
    EXPECT_EQ(rs.field(1).definedSize, 64);
    EXPECT_EQ(rs.value(QStringLiteral("Due")).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(rs.value(QStringLiteral("Cost")).toDouble(), 12.5);
    EXPECT_EQ(rs.value(QStringLiteral("Flag")).toBool(), true);
    EXPECT_EQ(rs.value(QStringLiteral("Label")).toString(), QStringLiteral("Alpha (first)"));
    rs.moveNext();
    // null joins as empty text
    EXPECT_EQ(rs.value(QStringLiteral("Label")).toString(), QStringLiteral("beta ()"));
    EXPECT_TRUE(rs.value(QStringLiteral("Cost")).isNull());
}

// The clock is pinned twice on one open connection, and the second result changes, so today(*)
// follows the clock per statement rather than once at open. On 2024-03-20 only the row due
// 2024-03-01 counts as earlier.
TEST(ConnectionExecute, TodayFollowsTheProgramClock) {
    ScratchHost host;
    Clock::setFixed(QDateTime(QDate(2025, 2, 28), QTime(9, 30)));
    Connection c;
    c.open(host.userText());
    EXPECT_EQ(scalar(c, QStringLiteral("select today(*) from dummy")).toString(),
              QStringLiteral("2025-02-28"));
    EXPECT_EQ(scalar(c, QStringLiteral("select year(today(*)) from dummy")).toInt(), 2025);
    Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    EXPECT_EQ(
        scalar(c, QStringLiteral("select count(*) from qv.things where Due < today(*)")).toInt(),
        1);
    // Release runs even when an EXPECT above fails, since EXPECT does not leave the test, so later
    // tests see the real clock.
    Clock::release();
}

TEST(ConnectionExecute, SysColumnsListsTablesByNameWithoutCase) {
    ScratchHost host;
    Connection c;
    c.open(host.userText());
    // tname matches without case. 'THINGS' finds the eight columns of things, while ODQ_Vendors
    // has no table on the scratch host and gives 0.
    EXPECT_EQ(
        scalar(c, QStringLiteral("Select count(*) from sys.syscolumns where tname = 'THINGS'"))
            .toInt(),
        8);
    EXPECT_EQ(
        scalar(c, QStringLiteral("Select count(*) from sys.syscolumns where tname = 'ODQ_Vendors'"))
            .toInt(),
        0);
}

TEST(CommandTest, UnknownProcedureIsRejected) {
    ScratchHost host;
    Connection c;
    c.open(host.userText());
    // Building the Command does not fail. The unknown procedure is rejected only when execute
    // runs.
    db::Command cmd(c, QStringLiteral("qv.no_such_procedure"));
    EXPECT_EQ(errorOf([&] { cmd.execute(); }), err::StatementRejected);
}

namespace {

// Writes a data source on the scratch host's file with extra keys.
QString sourceWith(const ScratchHost& host, const QString& name, const QString& keys) {
    // Append mode keeps the sources already in the file. The new section points at the same
    // database file, so reads see the seeded rows.
    QFile ini(host.odbcIniPath());
    EXPECT_TRUE(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("\n[%1]\nDriver=SQLite3\nDatabase=%2\n%3\n")
                  .arg(name, host.databasePath(), keys)
                  .toUtf8());
    // The returned text names the new section and signs in as clerk.
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=clerk;pwd=pw1;").arg(name);
}

// Returns the description of a DbError thrown by call, or an empty string when nothing is thrown.
// Other exception types are not caught here.
QString descriptionOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DbError& e) {
        return e.description();
    }
    return QString();
}

} // namespace

TEST(ReadOnlyHost, ReadsAndRefusesEverySaveSayingSo) {
    ScratchHost host;
    Connection c;
    // ReadOnly=1 in the section marks the connection read-only, yet reads still return both seeded
    // rows.
    c.open(sourceWith(host, QStringLiteral("Copy"), QStringLiteral("ReadOnly=1")));
    EXPECT_TRUE(c.isReadOnly());
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from qv.things")).toInt(), 2);
    const std::function<void()> saves[] = {
        [&] { c.execute(QStringLiteral("update qv.things set Qty = 4 where tag = '{A}'")); },
        [&] { c.execute(QStringLiteral("insert into qv.things (tag, Name) values ('{C}', 'c')")); },
        [&] { c.execute(QStringLiteral("delete from qv.things")); },
        [&] {
            c.beginTrans();
            c.execute(QStringLiteral("update qv.things set Qty = 4"));
            c.commitTrans();
        },
    };
    // Update, insert, delete and a write inside a transaction must each throw NotAllowed, with
    // wording that says nothing can be saved.
    for (const auto& save : saves) {
        try {
            save();
            // This line is reached only when a save returned without throwing.
            ADD_FAILURE() << "a save went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), err::NotAllowed);
            EXPECT_TRUE(e.description().contains(
                QStringLiteral("can only be read here: nothing can be saved")))
                << e.description().toStdString();
        }
        // Rolling back after the transaction case means the next save starts outside any
        // transaction.
        if (c.inTransaction())
            c.rollbackTrans();
    }
    // A normal writer still sees the seeded total of 8, which shows that no refused save reached
    // the file.
    Connection writer;
    writer.open(host.userText());
    EXPECT_FALSE(writer.isReadOnly());
    EXPECT_EQ(scalar(writer, QStringLiteral("select sum(Qty) from qv.things")).toInt(), 8);
}

// A write-ahead log file in a folder where its log and index cannot be made
// (as on read-only media): the index's name is taken by a folder here, since
// permissions do not stop the user the tests may run as.
TEST(ReadOnlyHost, WalFileWhoseIndexCannotBeMadeOpensForReading) {
    ScratchHost host;
    host.raw(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The -shm name belongs to the write-ahead index. A folder already holding that name stops the
    // index from being created.
    ASSERT_TRUE(QDir().mkdir(host.databasePath() + QStringLiteral("-shm")));
    Connection c;
    // Opening must not throw. It falls back to read-only, serves the read, and refuses the delete
    // with NotAllowed.
    EXPECT_EQ(errorOf([&] { c.open(host.userText()); }), 0);
    ASSERT_TRUE(c.isOpen());
    EXPECT_TRUE(c.isReadOnly());
    EXPECT_EQ(scalar(c, QStringLiteral("select Name from qv.things where tag = '{B}'")).toString(),
              QStringLiteral("beta"));
    EXPECT_EQ(errorOf([&] { c.execute(QStringLiteral("delete from qv.things")); }),
              err::NotAllowed);
}

TEST(ReadOnlyHost, AFileThatIsNoHostIsStillToldSo) {
    ScratchHost host;
    {
        QFile f(host.databasePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    Connection c;
    const QString text = descriptionOf([&] { c.open(host.userText()); });
    // The read-only fallback must not hide a corrupt file: the message must say the file is not a
    // database, and must not call it read-only.
    EXPECT_FALSE(text.contains(QStringLiteral("read-only"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not a host database")) ||
                text.contains(QStringLiteral("not a database")))
        << text.toStdString();
}
