/*
 * Checks that values written to columns of the program's types are refused when the column cannot
 * hold them and accepted otherwise. It also checks that case-blind text compares and sorts alike
 * in the engine, in row sets and in db::text. CheckedTable makes a one-row table through the host
 * and opens conn on it, and outcomeOf turns a statement's DbError into its number and description.
 * kRefused and kAccepted drive loops that try each value as literal insert and update text, and
 * the refused ones also as a parameter. CaseBlindText fills vendorish from kNames and compares
 * query results with kSorted.
 */
#include "platform/db/TextCompare.h"
#include "platform/db/sqlite/TypeChecks.h"
#include "support/DbTestUtil.h"
#include "support/ScratchHost.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using db::Connection;
namespace err = db::err;

using testutil::errorOf;
using testutil::scalar;

namespace {

// A table of the program's own kind, made through the host dialect by the
// system manager, as the program makes its tables.
class CheckedTable : public ::testing::Test {
protected:
    // The single row has only id set, so every other column starts null. Later tests count on row
    // 1 existing and on cost being null.
    void SetUp() override {
        host.makeTable(
            QStringLiteral("create table checked (id int primary key, cost money, qty integer, "
                           "flag bit, due date, stamp timestamp, code char(8), name varchar(20), "
                           "notes long varchar)"),
            QStringLiteral("insert into checked (id) values (?)"), {{1}});
        conn.open(host.userText());
    }

    // The error number and description of running sql; 0 and empty when it runs.
    std::pair<qint32, QString> outcomeOf(const QString& sql, const QVariantList& params = {}) {
        // Only DbError is caught; any other exception leaves the test.
        try {
            conn.execute(sql, params);
        } catch (const db::DbError& e) {
            return {e.number(), e.description()};
        }
        return {0, QString()};
    }

    ScratchHost host;
    Connection conn;
};

// Both strings go into statements through QString::arg between single quotes, so none may hold a
// quote.
struct ValueCase {
    const char* column;
    const char* value; // as written between quotes in the statement
};

// Money refuses thousands separators, a decimal comma, a currency sign, a word and empty text;
// integer refuses a word and a comma. Bit refuses yes and abc. Date refuses February 30th, a
// day-first form, a word and empty text, timestamp refuses a word, and char(8) refuses nine
// characters.
const ValueCase kRefused[] = {
    {"cost", "1,300.00"}, {"cost", "12,50"},     {"cost", "abc"},       {"cost", "$120"},
    {"cost", ""},         {"qty", "abc"},        {"qty", "1,5"},        {"flag", "yes"},
    {"flag", "abc"},      {"due", "2026-02-30"}, {"due", "12/11/2026"}, {"due", "tomorrow"},
    {"due", ""},          {"stamp", "noon"},     {"code", "123456789"},
};

// Dates pass with dash, slash or dot separators, with or without leading zeros, and with a month
// abbreviation; timestamps pass with or without seconds. The last code is eight characters but
// thirteen UTF-8 bytes, so char(8) counts characters. Empty text is accepted for varchar and long
// varchar.
const ValueCase kAccepted[] = {
    {"cost", "0"},
    {"cost", "-1.5"},
    {"cost", "1300.00"},
    {"qty", "0"},
    {"qty", "-1"},
    {"flag", "1"},
    {"flag", "0"},
    {"due", "2024/03/05"},
    {"due", "2024-03-05"},
    {"due", "2024.3.5"},
    {"due", "2024/3/5"},
    {"due", "2024-Mar-05"},
    {"stamp", "2024/03/05 10:30"},
    {"stamp", "2024-03-05 10:30:00"},
    {"code", "12345678"},
    {"name", ""},
    {"notes", ""},
    {"code", "Ä-ß-É-çé"},
};

} // namespace

// Tries each refused value three ways. The insert's description must name the column and hold a
// quote followed by the value; for empty text, the quote alone satisfies it.
TEST_F(CheckedTable, RefusesWhatTheColumnCannotHoldNamingColumnAndValue) {
    for (const ValueCase& c : kRefused) {
        const QString column = QString::fromLatin1(c.column);
        const QString value = QString::fromUtf8(c.value);
        const auto [insertNumber, insertText] = outcomeOf(
            QStringLiteral("insert into checked (id, %1) values (2, '%2')").arg(column, value));
        EXPECT_EQ(insertNumber, err::StatementRejected) << c.column << " insert " << c.value;
        EXPECT_TRUE(insertText.contains(column) && insertText.contains(QLatin1Char('\'') + value))
            << insertText.toStdString();
        const auto [updateNumber, updateText] = outcomeOf(
            QStringLiteral("update checked set %1 = '%2' where id = 1").arg(column, value));
        EXPECT_EQ(updateNumber, err::StatementRejected) << c.column << " update " << c.value;
        // The parameter is bound as a QString and must be refused just like the literal text.
        const auto [paramNumber, paramText] = outcomeOf(
            QStringLiteral("update checked set %1 = ? where id = 1").arg(column), {value});
        EXPECT_EQ(paramNumber, err::StatementRejected) << c.column << " parameter " << c.value;
    }
    // Nothing went in or changed: there is still the one row, and cost is still null.
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from checked")).toInt(), 1);
    EXPECT_TRUE(scalar(conn, QStringLiteral("select cost from checked")).isNull());
}

TEST_F(CheckedTable, AcceptsNumbersDateLiteralsAndTextThatFits) {
    // Ids start above 1 and grow with each case, so no insert clashes with the fixture row or with
    // another insert.
    int id = 10;
    for (const ValueCase& c : kAccepted) {
        const QString column = QString::fromLatin1(c.column);
        const QString value = QString::fromUtf8(c.value);
        // Success is judged by the empty description outcomeOf gives when no DbError is thrown.
        EXPECT_EQ(outcomeOf(QStringLiteral("insert into checked (id, %1) values (%2, '%3')")
                                .arg(column)
                                .arg(++id)
                                .arg(value))
                      .second,
                  QString())
            << c.column << " " << c.value;
        EXPECT_EQ(
            outcomeOf(
                QStringLiteral("update checked set %1 = '%2' where id = 1").arg(column, value))
                .second,
            QString())
            << c.column << " " << c.value;
    }
    // Values that are not text pass as they are, and so does null.
    EXPECT_EQ(outcomeOf(QStringLiteral("update checked set cost = ?, qty = ?, due = ?, code = ? "
                                       "where id = 1"),
                        {1300.5, 7, QDate(2024, 3, 5), QVariant()})
                  .second,
              QString());
    // 1300.5 comes from the double parameter, written after the loop's literal 1300.00 on row 1.
    EXPECT_DOUBLE_EQ(
        scalar(conn, QStringLiteral("select cost from checked where id = 1")).toDouble(), 1300.5);
}

// Drops the update trigger so an overlong code can be stored, then installs the checks again
// through a raw handle. An update of qty alone then passes with the old code kept, while a change
// to code itself is refused.
TEST_F(CheckedTable, ARowKeepsOldValuesWhenAnotherColumnChanges) {
    // A value from before the checks, kept by a row.
    host.raw(QStringLiteral("drop trigger checked_check_update; "
                            "update checked set code = 'far too long for it' where id = 1"));
    sqlite3* db = nullptr;
    sqlite3_open(host.databasePath().toUtf8().constData(), &db);
    // The raw handle is closed straight away, so only conn is open when the updates run.
    db::sqlite::installTypeChecks(db, QStringLiteral("checked"));
    sqlite3_close(db);
    EXPECT_EQ(outcomeOf(QStringLiteral("update checked set qty = 3 where id = 1")).first, 0);
    EXPECT_EQ(outcomeOf(QStringLiteral("update checked set code = code || 'x' where id = 1")).first,
              err::StatementRejected);
}

// A change made in the row set and sent by updateBatch meets the same check. The refused batch is
// cancelled before a fitting code is set and sent.
TEST_F(CheckedTable, RowSetBatchWriteIsCheckedToo) {
    db::Recordset rs = conn.openRecordset(QStringLiteral("select id, code from checked"));
    // Nine characters, one too many for char(8).
    rs.setValue(QStringLiteral("code"), QStringLiteral("123456789"));
    rs.update();
    EXPECT_EQ(errorOf([&] { rs.updateBatch(); }), err::StatementRejected);
    rs.cancelBatch();
    rs.setValue(QStringLiteral("code"), QStringLiteral("12345678"));
    rs.update();
    EXPECT_EQ(errorOf([&] { rs.updateBatch(); }), 0);
    EXPECT_EQ(scalar(conn, QStringLiteral("select code from checked")).toString(),
              QStringLiteral("12345678"));
}

namespace {

// Names that sort differently when accents or case are not set aside.
const char* kNames[] = {"Zeta Labs",
                        "Éclair Metrology",
                        "Ärzte Service",
                        "apex tools",
                        "Müller Kalibrierdienst",
                        "Muller Brothers",
                        "Straße Instruments",
                        "Ostrander"};
// In order of their letters, accents set aside.
const char* kSorted[] = {"apex tools",
                         "Ärzte Service",
                         "Éclair Metrology",
                         "Muller Brothers",
                         "Müller Kalibrierdienst",
                         "Ostrander",
                         "Straße Instruments",
                         "Zeta Labs"};

// Fills vendorish in kNames order, so any other order in the results comes from sorting.
class CaseBlindText : public ::testing::Test {
protected:
    void SetUp() override {
        QList<QVariantList> rows;
        // rows.size() is read before the new row is appended, so ids run from 1 to 8.
        for (const char* n : kNames)
            rows << QVariantList{int(rows.size()) + 1, QString::fromUtf8(n)};
        host.makeTable(QStringLiteral("create table vendorish (id int primary key, name char(60))"),
                       QStringLiteral("insert into vendorish values (?, ?)"), rows);
        conn.open(host.userText());
    }

    // where is pasted after the table name, so it may be a where clause, an order by, or empty.
    QStringList names(const QString& where) {
        QStringList out;
        db::Recordset rs =
            conn.openRecordset(QStringLiteral("select name from vendorish %1").arg(where));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }

    static QStringList sorted() {
        QStringList out;
        for (const char* n : kSorted)
            out << QString::fromUtf8(n);
        return out;
    }

    ScratchHost host;
    Connection conn;
};

} // namespace

// Equality and LIKE fold case across accented capitals, and _ stands for one letter. STRASSE does
// not match Straße, but the capital ẞ does. The escaped % is literal, and no name starts with a%.
TEST_F(CaseBlindText, EngineComparesAndMatchesAccentedCapitals) {
    EXPECT_EQ(names(QStringLiteral("where name = 'MÜLLER KALIBRIERDIENST'")),
              QStringList{QStringLiteral("Müller Kalibrierdienst")});
    EXPECT_EQ(names(QStringLiteral("where name like 'MÜLLER%'")),
              QStringList{QStringLiteral("Müller Kalibrierdienst")});
    EXPECT_EQ(names(QStringLiteral("where name like 'éCLAIR _ETROLOGY'")),
              QStringList{QStringLiteral("Éclair Metrology")});
    EXPECT_EQ(names(QStringLiteral("where name = 'ärzte service'")),
              QStringList{QStringLiteral("Ärzte Service")});
    EXPECT_EQ(names(QStringLiteral("where name like '%STRASSE%'")), QStringList());
    EXPECT_EQ(names(QStringLiteral("where name like '%STRAẞE%'")),
              QStringList{QStringLiteral("Straße Instruments")});
    EXPECT_EQ(names(QStringLiteral("where name like 'a\\%%' escape '\\'")), QStringList());
}

TEST_F(CaseBlindText, EngineAndRowSetSortAlike) {
    // order by in the engine and setSort in the row set must both give kSorted.
    EXPECT_EQ(names(QStringLiteral("order by name")), sorted());
    db::Recordset rs = conn.openRecordset(QStringLiteral("select name from vendorish"));
    rs.setSort(QStringLiteral("name"));
    QStringList viaRowSet;
    // Reading starts from the first row once the sort is set.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        viaRowSet << rs.value(0).toString();
    EXPECT_EQ(viaRowSet, sorted());
}

TEST_F(CaseBlindText, RowSetFilterAndFindFoldCaseAsTheEngine) {
    db::Recordset rs = conn.openRecordset(QStringLiteral("select name from vendorish"));
    // The row set filter uses * as its wildcard, and the capital Ü in the pattern still matches
    // the lower-case ü.
    rs.setFilter(QStringLiteral("name LIKE 'MÜLLER*'"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("Müller Kalibrierdienst"));
    // Ä is counted as A here, so the second of the two counted names sorts below B.
    rs.setFilter(QStringLiteral("name < 'B'"));
    EXPECT_EQ(rs.recordCount(), 2); // apex tools, Ärzte Service
    // An empty filter brings back every row before find searches them.
    rs.setFilter(QString());
    EXPECT_TRUE(rs.find(QStringLiteral("name = 'ÉCLAIR METROLOGY'")));
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("Éclair Metrology"));
}

// Each pair is checked four ways: text::compare, compareUtf8 over the UTF-8 bytes, the engine's
// nocase collation, and text::like. Every answer must agree with Qt's case-insensitive compare for
// that pair.
TEST(TextCompare, EqualityIsQtsCaseFoldingEverywhere) {
    // Turkish dotted and dotless i are left as Qt folds them.
    const std::pair<const char*, const char*> pairs[] = {
        {"Ä", "ä"},
        {"É", "é"},
        {"ß", "ẞ"},
        {"ß", "ss"},
        {"ı", "I"},
        {"ı", "i"},
        {"İ", "i"},
        {"I", "i"},
        {"Ǆ", "ǆ"},
        {"Σ", "ς"},
        {"Ä", "A"},
        {"Å", "å"},
        {"Kalibrierstraße", "KALIBRIERSTRASSE"},
        {"{0A1B2C3D-00EF}", "{0a1b2c3d-00ef}"},
    };
    ScratchHost host;
    Connection conn;
    conn.open(host.userText());
    for (const auto& [a, b] : pairs) {
        const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
        const bool qt = x.compare(y, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(db::text::compare(x, y) == 0, qt) << a << " " << b;
        const QByteArray ux = x.toUtf8(), uy = y.toUtf8();
        EXPECT_EQ(db::text::compareUtf8(ux.constData(), int(ux.size()), uy.constData(),
                                        int(uy.size())) == 0,
                  qt)
            << a << " " << b;
        // The pair is pasted into the SQL as literals; the count is 1 when the engine finds them
        // equal.
        const QVariant engine = scalar(
            conn, QStringLiteral("select count(*) from dummy where cast('%1' as text) collate "
                                 "nocase = '%2'")
                      .arg(x, y));
        EXPECT_EQ(engine.toInt() == 1, qt) << a << " " << b;
        EXPECT_EQ(db::text::like(x, y), qt) << a << " " << b;
    }
    // Pins that Qt folds Ä to ä and É to é, so those pairs test equality and not just agreement.
    EXPECT_EQ(QStringLiteral("Ä").compare(QStringLiteral("ä"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(QStringLiteral("É").compare(QStringLiteral("é"), Qt::CaseInsensitive), 0);
}

// Each pair must put a before b, in both directions of compare and over UTF-8 bytes. apfel comes
// before Ärzte since p precedes r once the accent is set aside. Muller and Müller tie that way,
// and then the folded forms decide. Straße sorts between Strasse and Strassf, so ß ranks as ss
// first and only breaks the tie afterwards.
TEST(TextCompare, OrderSetsAccentsAsideThenCaseFoldedFormDecides) {
    const std::pair<const char*, const char*> before[] = {
        {"apfel", "Ärzte"},
        {"Ärzte", "Arzu"},
        {"Zeta", "zz"},
        {"éclair", "Eclairs"},
        {"Muller", "Müller"},
        {"abc", "ABD"},
        {"Strasse", "Straße"},
        {"Straße", "Strassf"},
        {"a", "ab"},
        {"", "a"},
        // Past the first eight bytes, which are compared a word at a time.
        {"instrument Ärzte", "INSTRUMENT Arzu"},
        {"12345678abc", "12345678ABD"},
        {"12345678", "123456789"},
        {"{0A1B2C3D-0000}x", "{0a1b2c3d-0000}Y"},
    };
    for (const auto& [a, b] : before) {
        const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
        EXPECT_LT(db::text::compare(x, y), 0) << a << " " << b;
        EXPECT_GT(db::text::compare(y, x), 0) << a << " " << b;
        const QByteArray ux = x.toUtf8(), uy = y.toUtf8();
        EXPECT_LT(
            db::text::compareUtf8(ux.constData(), int(ux.size()), uy.constData(), int(uy.size())),
            0)
            << a << " " << b;
    }
}
