/*
 * Exercises Recordset on in-memory results that makeResult builds with no connection. The tests
 * cover filter expressions, sort keys, navigation with BOF and EOF, bookmarks, find, deletion and
 * the edit, add and cancel cycle. Most tests start from vendors(), whose five rows mix text
 * differing only in case, nulls, numbers, dates and a field name with trailing blanks; a row is
 * named by its read-order number, which is also its bookmark. The parameterized suites pair an
 * expression with the rows it must leave visible, or a bad expression with its error number. A
 * rejected filter or sort must leave the previous one in force.
 */
#include "platform/db/Recordset.h"
#include "support/DbTestUtil.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

using db::DbError;
using db::FieldType;
using db::Recordset;
namespace err = db::err;

namespace {

db::Field makeField(const char* name, FieldType type) {
    db::Field f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    return f;
}

// Each inner vector is one row in column order; beginRow opens the row that the following setValue
// calls fill by column index.
db::ResultPtr makeResult(const db::FieldList& fields,
                         const std::vector<std::vector<QVariant>>& rows) {
    auto result = std::make_shared<db::ResultData>();
    result->fields = fields;
    for (const auto& row : rows) {
        result->beginRow();
        for (size_t c = 0; c < row.size(); ++c)
            result->setValue(int(c), row[c]);
    }
    return result;
}

QVariant text(const char* s) {
    return QVariant(QString::fromUtf8(s));
}

// A default QVariant, used as the null cell.
const QVariant null;

// Five vendors in read order; each test names rows by their read-order number.
// Column "RMA #   " keeps the trailing blanks a result alias can have.
Recordset vendors() {
    const db::FieldList fields = {
        makeField("Name", FieldType::VarChar),
        makeField("City", FieldType::VarChar),
        makeField("fform", FieldType::Integer),
        makeField("Qty", FieldType::Double),
        makeField("Due", FieldType::Date),
        makeField("RMA #   ", FieldType::Char),
        makeField("Accredited", FieldType::Char),
        makeField("OEM", FieldType::Char),
        makeField("Vendor Name", FieldType::VarChar),
    };
    const QDate jan15(2024, 1, 15);
    // Rows 0 (Acme) and 2 (Zenith) share a city spelled with different case; row 1 has no Due, row
    // 2 no Qty or RMA, row 4 no Name or Vendor Name; rows 0, 2 and 4 have fform 7. The null
    // connection leaves the set unable to write back.
    return Recordset(makeResult(fields,
                                {
                                    {text("Acme"), text("Boston"), 7, 10.0, jan15, text("R-1"),
                                     text("Y"), text("Y"), text("Acme Corp")},
                                    {text("abbott"), text("Chicago"), 8, 5.0, null, text("R-2"),
                                     text("Y"), text("N"), text("Abbott Labs")},
                                    {text("Zenith"), text("boston"), 7, null, QDate(2024, 3, 1),
                                     null, text("N"), text("Y"), text("Ärzte Zenith")},
                                    {text("Delta"), text("Denver"), 11, 20.0, QDate(2023, 12, 31),
                                     text("R-10"), text("Y"), text("Y"), text("O'Brien's")},
                                    {null, text("Austin"), 7, 5.0, jan15, text("R-3"), text("N"),
                                     text("N"), null},
                                }),
                     nullptr);
}

// Read-order numbers of the visible rows, in visible order.
std::vector<int> visibleRows(const Recordset& rs) {
    // Walks visible positions 0 to recordCount()-1, so the result reflects the filter, the sort
    // and any deletions or additions.
    std::vector<int> rows;
    for (int i = 0; i < rs.recordCount(); ++i)
        rows.push_back(rs.bookmarkAt(i));
    return rows;
}

// ---------------------------------------------------------------- filter

struct FilterCase {
    const char* criteria;
    std::vector<int> rows;
};

class RecordsetFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RecordsetFilter, ShowsTheMatchingRows) {
    Recordset rs = vendors();
    rs.setFilter(QString::fromUtf8(GetParam().criteria));
    EXPECT_EQ(visibleRows(rs), GetParam().rows);
    EXPECT_EQ(rs.recordCount(), int(GetParam().rows.size()));
    if (!GetParam().rows.empty()) {
        // absolutePosition counts from 1 within the visible rows.
        EXPECT_EQ(rs.bookmark(), GetParam().rows.front()) << "the first match becomes current";
        EXPECT_EQ(rs.absolutePosition(), 1);
    } else {
        EXPECT_TRUE(rs.bof() && rs.eof());
    }
}

// "fform > '7'" keeps 8 and 11 (rows 1 and 3) because numeric fields compare by value, while as
// text '11' would come before '7'. In "City = 'Boston' OR City = 'Denver' AND OEM = 'N'" the AND
// is taken first; Denver's OEM is Y, so only the Boston rows 0 and 2 remain. "Name >= 'b'" drops
// abbott and Acme by case-blind order, and drops row 4 because its Name is null.
INSTANTIATE_TEST_SUITE_P(
    Criteria, RecordsetFilter,
    ::testing::Values(
        // LIKE and its wildcards, without regard to case
        FilterCase{"Name LIKE 'A*'", {0, 1}}, FilterCase{"[Name] LIKE 'ab%'", {1}},
        FilterCase{"Name LIKE '*E*'", {0, 2, 3}}, FilterCase{"Name LIKE '*TT'", {1}},
        FilterCase{"Name LIKE 'a*e'", {0}}, FilterCase{"Name LIKE 'acme'", {0}},
        FilterCase{"Name NOT LIKE 'a*'", {2, 3}}, FilterCase{"[Vendor Name] LIKE 'äR*'", {2}},
        // equality and order on text, without regard to case
        FilterCase{"Name = 'ACME'", {0}}, FilterCase{"City = 'boston'", {0, 2}},
        FilterCase{"Name <> 'acme'", {1, 2, 3}}, FilterCase{"Name >= 'b'", {2, 3}},
        FilterCase{"[Vendor Name] = 'O''Brien''s'", {3}},
        // numeric fields compare as numbers, quoted or not ('11' > '7')
        FilterCase{"fform = '7'", {0, 2, 4}}, FilterCase{"fform = 7", {0, 2, 4}},
        FilterCase{"fform > '7'", {1, 3}}, FilterCase{"Qty >= 10", {0, 3}},
        FilterCase{"Qty <> 5", {0, 3}}, FilterCase{"Qty < 7.5", {1, 4}},
        FilterCase{"fform LIKE '1*'", {3}},
        // dates, as #literal# or quoted text
        FilterCase{"Due = #2024-01-15#", {0, 4}}, FilterCase{"Due < '2024-01-01'", {3}},
        FilterCase{"Due >= #1/15/2024#", {0, 2, 4}}, FilterCase{"Due LIKE '2024-01*'", {0, 4}},
        // null tests; a null satisfies no comparison
        FilterCase{"Qty IS NULL", {2}}, FilterCase{"Qty = NULL", {2}},
        FilterCase{"Qty <> null", {0, 1, 3, 4}}, FilterCase{"Name IS NOT NULL", {0, 1, 2, 3}},
        // AND, OR (AND binds tighter) and parentheses
        FilterCase{"Accredited = 'Y' and OEM = 'Y'", {0, 3}},
        FilterCase{"Accredited = 'Y' and OEM = 'Y'  and City = 'Denver' ", {3}},
        FilterCase{"fform = '7' and City = 'BOSTON' and Accredited = 'n'", {2}},
        FilterCase{"City = 'Boston' OR City = 'Denver' AND OEM = 'N'", {0, 2}},
        FilterCase{"(City = 'Boston' OR City = 'Denver') AND OEM = 'Y'", {0, 2, 3}},
        FilterCase{"City='Austin' or(Qty>=20)", {3, 4}},
        // field names with blanks, matched as written or trimmed
        FilterCase{"[RMA #   ] LIKE 'r-1*'", {0, 3}}, FilterCase{"[RMA #] = 'R-1'", {0}},
        FilterCase{"[vendor name] = 'abbott labs'", {1}},
        // no match, and no filter
        FilterCase{"Name = 'nobody'", {}}, FilterCase{"", {0, 1, 2, 3, 4}},
        FilterCase{"   ", {0, 1, 2, 3, 4}}));

struct BadFilterCase {
    const char* criteria;
    qint32 number;
};

class RecordsetBadFilter : public ::testing::TestWithParam<BadFilterCase> {};

TEST_P(RecordsetBadFilter, ThrowsAndKeepsThePreviousFilter) {
    Recordset rs = vendors();
    rs.setFilter(QStringLiteral("City = 'boston'"));
    // moveNext makes row 2, the second Boston match, current, so the check below can see it
    // survive the failed setFilter.
    rs.moveNext();
    EXPECT_EQ(testutil::errorOf([&] { rs.setFilter(QString::fromUtf8(GetParam().criteria)); }),
              GetParam().number);
    EXPECT_EQ(rs.filter(), QStringLiteral("City = 'boston'"));
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{0, 2}));
    EXPECT_EQ(rs.bookmark(), 2) << "the current row stays";
}

// These forms are rejected: an unquoted word as a value, an unclosed quote, bracket or
// parenthesis, a missing operator or value, two comparisons with no AND or OR between them, and a
// #date# that does not parse. NULL after > is rejected too, while the good cases accept it after =
// and <>. An unknown field, bracketed or not, gives ItemNotFound instead.
INSTANTIATE_TEST_SUITE_P(
    Criteria, RecordsetBadFilter,
    ::testing::Values(BadFilterCase{"Nope = 'x'", err::ItemNotFound},
                      BadFilterCase{"[No Such] LIKE 'a*'", err::ItemNotFound},
                      BadFilterCase{"Name = ", err::StatementRejected},
                      BadFilterCase{"Name = 'abc", err::StatementRejected},
                      BadFilterCase{"Name 'abc'", err::StatementRejected},
                      BadFilterCase{"Name = abc", err::StatementRejected},
                      BadFilterCase{"Name = 'a' AND", err::StatementRejected},
                      BadFilterCase{"(Name = 'a'", err::StatementRejected},
                      BadFilterCase{"Name = 'a' City = 'b'", err::StatementRejected},
                      BadFilterCase{"[Name = 'a'", err::StatementRejected},
                      BadFilterCase{"Due = #not a date#", err::StatementRejected},
                      BadFilterCase{"Qty > NULL", err::StatementRejected}));

TEST(Recordset, UnknownFieldInAFilterGivesTheItemNotFoundText) {
    Recordset rs = vendors();
    try {
        rs.setFilter(QStringLiteral("[Nope] = 'x'"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Item cannot be found in the collection "
                                                  "corresponding to the requested name or "
                                                  "ordinal."));
    }
}

TEST(Recordset, ClearingTheFilterShowsEveryRowAndMovesToTheFirst) {
    Recordset rs = vendors();
    rs.setFilter(QStringLiteral("City = 'Denver'"));
    EXPECT_EQ(rs.value(QStringLiteral("Name")), text("Delta"));
    // Delta (row 3) was current under the filter; clearing the filter moves to the first row
    // rather than staying on Delta.
    rs.setFilter(QString());
    EXPECT_EQ(rs.filter(), QString());
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.bookmark(), 0);
}

// ---------------------------------------------------------------- sort

struct SortCase {
    const char* sort;
    std::vector<int> rows;
};

class RecordsetSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(RecordsetSort, OrdersTheRows) {
    Recordset rs = vendors();
    rs.setSort(QString::fromUtf8(GetParam().sort));
    EXPECT_EQ(visibleRows(rs), GetParam().rows);
}

// "Name" gives null row 4 first, then abbott, Acme, Delta, Zenith, since case is ignored. In
// "City, Name DESC" Austin leads, the Boston and boston tie puts Zenith before Acme, and Chicago
// and Denver follow. "Qty" puts null row 2 first and keeps the two 5.0 rows in read order 1, 4.
// "[RMA #]" orders R-10 before R-2 as text, and Vendor Name works unbracketed despite its blank.
INSTANTIATE_TEST_SUITE_P(
    Keys, RecordsetSort,
    ::testing::Values(
        // text without regard to case, null first ascending and last descending
        SortCase{"Name", {4, 1, 0, 3, 2}}, SortCase{"Name ASC", {4, 1, 0, 3, 2}},
        SortCase{"[Name] DESC", {2, 3, 0, 1, 4}}, SortCase{"name desc", {2, 3, 0, 1, 4}},
        // several keys; "Boston" and "boston" tie on the first
        SortCase{"City, Name DESC", {4, 2, 0, 1, 3}},
        SortCase{"[City] ASC,[Name] ASC", {4, 0, 2, 1, 3}},
        // numbers by value ('11' after '8'), equal keys keep the read order
        SortCase{"fform DESC, Qty", {3, 1, 2, 4, 0}}, SortCase{"Qty", {2, 1, 4, 0, 3}},
        SortCase{"Qty DESC", {3, 0, 1, 4, 2}}, SortCase{"OEM DESC, Accredited", {2, 0, 3, 4, 1}},
        // dates by value
        SortCase{"Due", {1, 3, 0, 4, 2}}, SortCase{"Due DESC", {2, 0, 4, 3, 1}},
        // bracketed names with blanks, as written or trimmed
        SortCase{"[RMA #   ] DESC", {4, 1, 3, 0, 2}}, SortCase{"[RMA #]", {2, 0, 3, 1, 4}},
        SortCase{"Accredited DESC, Vendor Name", {1, 0, 3, 4, 2}},
        // no sort: read order
        SortCase{"", {0, 1, 2, 3, 4}}));

struct BadSortCase {
    const char* sort;
    qint32 number;
};

class RecordsetBadSort : public ::testing::TestWithParam<BadSortCase> {};

TEST_P(RecordsetBadSort, ThrowsAndKeepsThePreviousSort) {
    Recordset rs = vendors();
    rs.setSort(QStringLiteral("Qty"));
    EXPECT_EQ(testutil::errorOf([&] { rs.setSort(QString::fromUtf8(GetParam().sort)); }),
              GetParam().number);
    EXPECT_EQ(rs.sort(), QStringLiteral("Qty"));
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{2, 1, 4, 0, 3}));
}

// Unknown names give ItemNotFound even after a valid key; an unknown direction word, an empty key
// between commas or an unclosed bracket give StatementRejected.
INSTANTIATE_TEST_SUITE_P(Keys, RecordsetBadSort,
                         ::testing::Values(BadSortCase{"Nope", err::ItemNotFound},
                                           BadSortCase{"Name, [Nope] DESC", err::ItemNotFound},
                                           BadSortCase{"[Name] UPWARDS", err::StatementRejected},
                                           BadSortCase{"Name,,City", err::StatementRejected},
                                           BadSortCase{"[Name", err::StatementRejected}));

TEST(Recordset, SortKeepsTheCurrentRowAndFilterAppliesToTheSortedView) {
    Recordset rs = vendors();
    rs.setAbsolutePosition(4); // Delta
    // Sorting keeps Delta current; under Name it is fourth (null, abbott, Acme, Delta), so its
    // position reads 4 in both orders.
    rs.setSort(QStringLiteral("Name"));
    EXPECT_EQ(rs.value(QStringLiteral("Name")), text("Delta"));
    EXPECT_EQ(rs.absolutePosition(), 4);

    rs.setFilter(QStringLiteral("City = 'boston'"));
    // The sort works within the filter: Name DESC shows Zenith (2) before Acme (0), and clearing
    // the sort returns the filtered rows to read order.
    rs.setSort(QStringLiteral("Name DESC"));
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{2, 0}));
    rs.setSort(QString());
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{0, 2}));
    EXPECT_EQ(rs.sort(), QString());
}

TEST(Recordset, TextOrderIgnoresCaseAlongTheWholeText) {
    const char* names[] = {"Vendor b", "",       "vendor A", "VENDOR c",
                           "Ven",      "Vendor", "ÉCOLE",    "école"};
    std::vector<std::vector<QVariant>> rows;
    for (const char* name : names)
        rows.push_back({text(name)});
    rows.push_back({null});
    Recordset rs(makeResult({makeField("Name", FieldType::VarChar)}, rows), nullptr);
    // An accented capital sorts with its letter, not after Z.
    rs.setSort(QStringLiteral("Name"));
    // Ascending, the null row 8 precedes the empty text of row 1, and a shorter prefix precedes
    // longer text (Ven, Vendor, vendor A). ÉCOLE and école tie and keep read order 6, 7 in both
    // directions.
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{8, 1, 6, 7, 4, 5, 2, 0, 3}));
    rs.setSort(QStringLiteral("Name DESC"));
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{3, 0, 2, 5, 4, 6, 7, 1, 8}));
}

struct TypedFilterCase {
    const char* criteria;
    std::vector<int> rows;
};

class RecordsetTypedFilter : public ::testing::TestWithParam<TypedFilterCase> {};

// Bits, timestamps and money as the driver types them.
TEST_P(RecordsetTypedFilter, ComparesByTheValuesType) {
    const QDateTime morning(QDate(2024, 1, 15), QTime(10, 0));
    // Boolean true matches True and -1 but not 0, and 'false' matches false. A bare date literal
    // means midnight, so 10:00 on the 15th passes >= #2024-01-15# while 23:59 on the 14th does
    // not. '12.50' equals the currency 12.5 by value. The all-null row 2 matches nothing.
    Recordset rs(
        makeResult({makeField("Flag", FieldType::Boolean), makeField("Stamp", FieldType::DateTime),
                    makeField("Price", FieldType::Currency)},
                   {
                       {true, morning, 12.5},
                       {false, QDateTime(QDate(2024, 1, 14), QTime(23, 59)), 0.0},
                       {null, null, null},
                   }),
        nullptr);
    rs.setFilter(QString::fromUtf8(GetParam().criteria));
    EXPECT_EQ(visibleRows(rs), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, RecordsetTypedFilter,
    ::testing::Values(TypedFilterCase{"Flag = True", {0}}, TypedFilterCase{"Flag = -1", {0}},
                      TypedFilterCase{"Flag = 'false'", {1}}, TypedFilterCase{"Flag <> 0", {0}},
                      TypedFilterCase{"Stamp >= #2024-01-15#", {0}},
                      TypedFilterCase{"Stamp = #2024-01-15 10:00#", {0}},
                      TypedFilterCase{"Stamp < '2024/01/15'", {1}},
                      TypedFilterCase{"Price = '12.50'", {0}}, TypedFilterCase{"Price <= 0", {1}}));

// ---------------------------------------------------------------- navigation

TEST(Recordset, EmptySetIsAtBothEnds) {
    Recordset rs(makeResult({makeField("Name", FieldType::VarChar)}, {}), nullptr);
    EXPECT_TRUE(rs.isOpen());
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(testutil::errorOf([&] { rs.value(0); }), err::NoCurrentRecord);
    EXPECT_EQ(testutil::errorOf([&] { rs.bookmark(); }), err::NoCurrentRecord);
    EXPECT_EQ(testutil::errorOf([&] { rs.moveNext(); }), err::NoCurrentRecord);
    EXPECT_EQ(testutil::errorOf([&] { rs.movePrevious(); }), err::NoCurrentRecord);
    // moveFirst and moveLast do not throw on an empty set, unlike moveNext and movePrevious.
    rs.moveFirst();
    rs.moveLast();
    EXPECT_TRUE(rs.bof() && rs.eof());
}

TEST(Recordset, MovesThroughTheRowsAndStopsOneBeyondEachEnd) {
    Recordset rs = vendors();
    // A fresh set starts on its first row.
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), 1);
    std::vector<QVariant> names;
    // Field lookup by name ignores case, so "name" reads Name.
    while (!rs.eof()) {
        names.push_back(rs.value(QStringLiteral("name")));
        rs.moveNext();
    }
    EXPECT_EQ(names, (std::vector<QVariant>{text("Acme"), text("abbott"), text("Zenith"),
                                            text("Delta"), null}));
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(testutil::errorOf([&] { rs.value(0); }), err::NoCurrentRecord);
    EXPECT_EQ(testutil::errorOf([&] { rs.moveNext(); }), err::NoCurrentRecord);

    // From EOF, movePrevious lands on the last row; from the first row it goes to BOF, where
    // moveNext still works but movePrevious throws.
    rs.movePrevious();
    EXPECT_EQ(rs.bookmark(), 4);
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(testutil::errorOf([&] { rs.movePrevious(); }), err::NoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.bookmark(), 0);
    rs.moveLast();
    // absolutePosition runs from 1 to recordCount(), so the last of five is 5.
    EXPECT_EQ(rs.absolutePosition(), 5);
}

TEST(Recordset, AbsolutePositionCountsVisibleRows) {
    Recordset rs = vendors();
    rs.setFilter(QStringLiteral("fform = 7"));
    // fform = 7 leaves rows 0, 2 and 4, so position 3 is row 4; positions outside 1..3 throw and
    // leave the current row alone.
    rs.setAbsolutePosition(3);
    EXPECT_EQ(rs.bookmark(), 4);
    EXPECT_EQ(rs.absolutePosition(), 3);
    EXPECT_EQ(testutil::errorOf([&] { rs.setAbsolutePosition(0); }), err::InvalidArgument);
    EXPECT_EQ(testutil::errorOf([&] { rs.setAbsolutePosition(4); }), err::InvalidArgument);
    EXPECT_EQ(rs.bookmark(), 4);
}

TEST(Recordset, FieldsByPositionAndCaseBlindName) {
    Recordset rs = vendors();
    EXPECT_EQ(rs.fieldCount(), 9);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("CITY")), 1);
    // "rma #" finds "RMA #   " because names also match with trailing blanks trimmed; fieldIndex
    // returns -1 for an unknown name where field() and value() throw ItemNotFound.
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("rma #")), 5);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("nope")), -1);
    EXPECT_EQ(rs.field(4).type, FieldType::Date);
    EXPECT_EQ(rs.value(2), QVariant(7));
    EXPECT_FALSE(rs.isNull(QStringLiteral("Vendor name")));
    EXPECT_EQ(testutil::errorOf([&] { rs.field(9); }), err::ItemNotFound);
    EXPECT_EQ(testutil::errorOf([&] { rs.value(-1); }), err::ItemNotFound);
    try {
        rs.value(QStringLiteral("Nope"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::ItemNotFound);
        EXPECT_EQ(e.description(), QStringLiteral("Item cannot be found in the collection "
                                                  "corresponding to the requested name or "
                                                  "ordinal."));
    }
    // moveLast then moveNext leaves the set at EOF, which has no current record.
    rs.moveLast();
    rs.moveNext();
    try {
        rs.value(QStringLiteral("Name"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::NoCurrentRecord);
        EXPECT_EQ(e.description(),
                  QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                 "deleted. Requested operation requires a current record."));
    }
}

TEST(Recordset, ValueAtReadsVisibleRowsWithoutMoving) {
    Recordset rs = vendors();
    rs.setSort(QStringLiteral("Name DESC"));
    rs.moveLast();
    // valueAt takes a visible row index and a column. Under Name DESC the order is 2, 3, 0, 1, 4,
    // so index 0 is Zenith and index 4 is Austin, and rowOf maps bookmark 3 (Delta) back to index
    // 1.
    EXPECT_EQ(rs.valueAt(0, 0), text("Zenith"));
    EXPECT_EQ(rs.valueAt(4, 1), text("Austin"));
    EXPECT_EQ(rs.rowOf(3), 1);
    EXPECT_EQ(rs.bookmark(), 4) << "the current row did not move";
    // A row index past the view is reported as no current record, and a column past the fields as
    // item not found.
    EXPECT_EQ(testutil::errorOf([&] { rs.valueAt(5, 0); }), err::NoCurrentRecord);
    EXPECT_EQ(testutil::errorOf([&] { rs.valueAt(0, 9); }), err::ItemNotFound);
}

TEST(Recordset, ClosedSetHasNoRows) {
    Recordset rs = vendors();
    rs.close();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.fieldCount(), 0);
    EXPECT_EQ(rs.recordCount(), 0);
    Recordset never;
    EXPECT_FALSE(never.isOpen());
}

// ---------------------------------------------------------------- bookmarks

TEST(Recordset, BookmarksSurviveSortFilterDeleteAndAdd) {
    Recordset rs = vendors();
    rs.setAbsolutePosition(4);
    // Delta is read row 3, so delta holds bookmark 3.
    const Recordset::Bookmark delta = rs.bookmark();

    rs.setSort(QStringLiteral("Qty DESC"));
    rs.moveLast();
    rs.setBookmark(delta);
    EXPECT_EQ(rs.value(0), text("Delta"));
    // Qty DESC puts Delta's 20 first.
    EXPECT_EQ(rs.absolutePosition(), 1);

    rs.setFilter(QStringLiteral("Accredited = 'Y'"));
    // Accredited 'Y' under Qty DESC shows Delta, Acme, abbott, so moveLast reaches abbott.
    rs.moveLast();
    rs.setBookmark(delta);
    EXPECT_EQ(rs.value(0), text("Delta"));

    rs.moveLast(); // abbott
    rs.deleteCurrent();
    rs.addNew();
    // Neither the deleted row nor the empty added row disturbs Delta's bookmark.
    rs.update();
    rs.setBookmark(delta);
    EXPECT_EQ(rs.value(0), text("Delta"));

    // The Austin filter hides Delta, so its bookmark is no longer usable, setBookmark fails, and
    // row 4, current after the filter, stays current; 99 was never a bookmark.
    rs.setFilter(QStringLiteral("City = 'Austin'"));
    EXPECT_FALSE(rs.hasBookmark(delta));
    EXPECT_EQ(testutil::errorOf([&] { rs.setBookmark(delta); }), err::InvalidArgument);
    EXPECT_EQ(rs.bookmark(), 4);
    EXPECT_FALSE(rs.hasBookmark(99));
}

// ---------------------------------------------------------------- find

TEST(Recordset, FindForwardFromTheCurrentRowWithSkip) {
    Recordset rs = vendors();
    const QString boston = QStringLiteral("City = 'BOSTON'");
    EXPECT_TRUE(rs.find(boston));
    EXPECT_EQ(rs.bookmark(), 0) << "the current row itself is searched first";
    // A skip of 1 starts the search at the row after the current one.
    EXPECT_TRUE(rs.find(boston, 1));
    EXPECT_EQ(rs.bookmark(), 2);
    EXPECT_FALSE(rs.find(boston, 1));
    // A failed forward search leaves the set at EOF.
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.find(boston)) << "nothing follows EOF";
}

TEST(Recordset, FindBackwardFromTheCurrentRowWithSkip) {
    Recordset rs = vendors();
    const QString seven = QStringLiteral("fform = '7'");
    rs.moveLast();
    // Backward with skip 0 tests the current row first; each skip of 1 moves one row back before
    // searching, and a miss leaves BOF.
    EXPECT_TRUE(rs.find(seven, 0, Recordset::Direction::Backward));
    EXPECT_EQ(rs.bookmark(), 4);
    EXPECT_TRUE(rs.find(seven, 1, Recordset::Direction::Backward));
    EXPECT_EQ(rs.bookmark(), 2);
    EXPECT_TRUE(rs.find(seven, 1, Recordset::Direction::Backward));
    EXPECT_EQ(rs.bookmark(), 0);
    EXPECT_FALSE(rs.find(seven, 1, Recordset::Direction::Backward));
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.find(seven)) << "searching forward from BOF starts at the first row";
    EXPECT_EQ(rs.bookmark(), 0);
}

TEST(Recordset, FindSearchesTheSortedFilteredView) {
    Recordset rs = vendors();
    rs.setSort(QStringLiteral("Name"));
    rs.setFilter(QStringLiteral("Accredited = 'Y'"));
    // Under Name and Accredited 'Y' the view is abbott, Acme, Delta with abbott current; abbott
    // holds no e, so the search lands on Acme.
    EXPECT_TRUE(rs.find(QStringLiteral("Name LIKE '*e*'")));
    EXPECT_EQ(rs.value(0), text("Acme"));
    EXPECT_TRUE(rs.find(QStringLiteral("Name LIKE '*e*'"), 1));
    EXPECT_EQ(rs.value(0), text("Delta"));
    EXPECT_FALSE(rs.find(QStringLiteral("Name = 'Zenith'"))) << "Zenith is filtered out";
}

TEST(Recordset, FindTakesOneComparisonOnly) {
    Recordset rs = vendors();
    rs.moveNext();
    // find accepts a single comparison, so AND is rejected; neither error moves the current row
    // off row 1.
    EXPECT_EQ(testutil::errorOf([&] { rs.find(QStringLiteral("fform = 7 AND Qty = 5")); }),
              err::StatementRejected);
    EXPECT_EQ(testutil::errorOf([&] { rs.find(QStringLiteral("Nope = 7")); }), err::ItemNotFound);
    EXPECT_EQ(rs.bookmark(), 1);
}

// ---------------------------------------------------------------- delete

TEST(Recordset, DeletedRowIsNoLongerCurrentUntilTheNextMove) {
    Recordset rs = vendors();
    rs.moveNext();
    // A deleted row keeps its place as current but has no values, so it counts as neither BOF nor
    // EOF, and its bookmark is gone.
    rs.deleteCurrent();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Deleted);
    EXPECT_EQ(testutil::errorOf([&] { rs.value(0); }), err::NoCurrentRecord);
    EXPECT_FALSE(rs.bof() || rs.eof());
    EXPECT_FALSE(rs.hasBookmark(1));
    // Moves start from the deleted row's place, so moveNext reaches row 2, and movePrevious from
    // the deleted row 2 reaches row 0.
    rs.moveNext();
    EXPECT_EQ(rs.bookmark(), 2) << "the row after the deleted one";

    rs.deleteCurrent();
    rs.movePrevious();
    EXPECT_EQ(rs.bookmark(), 0) << "the row before the deleted one";
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{0, 3, 4}));

    rs.moveLast();
    // Deleting the last row and then moving next gives EOF.
    rs.deleteCurrent();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

TEST(Recordset, DeletingEveryRowLeavesAnEmptySet) {
    Recordset rs = vendors();
    while (!rs.eof()) {
        // Each moveNext starts from the deleted row's place, so the loop walks and deletes the
        // whole set.
        rs.deleteCurrent();
        rs.moveNext();
    }
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.bof() && rs.eof());
    rs.setFilter(QString());
    rs.setSort(QStringLiteral("Name"));
    EXPECT_EQ(rs.recordCount(), 0) << "deleted rows stay out of every view";
}

TEST(Recordset, DeleteWithoutCurrentRowThrows) {
    Recordset rs = vendors();
    rs.moveLast();
    rs.moveNext();
    EXPECT_EQ(testutil::errorOf([&] { rs.deleteCurrent(); }), err::NoCurrentRecord);
    rs.moveFirst();
    rs.deleteCurrent();
    // The row just deleted is no longer current, so a second delete throws.
    EXPECT_EQ(testutil::errorOf([&] { rs.deleteCurrent(); }), err::NoCurrentRecord);
}

// ---------------------------------------------------------------- editing

TEST(Recordset, CancelUpdateDropsTheEdit) {
    Recordset rs = vendors();
    // setValue alone starts an edit, and value() then reads the edited buffer.
    rs.setValue(QStringLiteral("Name"), text("Acme Two"));
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Editing);
    EXPECT_EQ(rs.value(0), text("Acme Two"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(rs.value(0), text("Acme"));
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Unmodified);
}

TEST(Recordset, UpdateKeepsTheChangePendingAndCancelUpdateOnlyDropsTheLatestEdit) {
    Recordset rs = vendors();
    rs.setValue(QStringLiteral("Name"), text("Acme Two"));
    // update closes the edit but keeps the change in the set only; nothing is written anywhere.
    rs.update();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Modified);
    rs.setValue(QStringLiteral("City"), text("Salem"));
    // cancelUpdate reverts only the City edit opened after update, so Acme Two stays.
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(0), text("Acme Two"));
    EXPECT_EQ(rs.value(1), text("Boston"));
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Modified);
}

TEST(Recordset, MovingOffAnEditedRowUpdatesIt) {
    Recordset rs = vendors();
    rs.setValue(0, text("Acme Two"));
    // Moving off the row ends the edit as update does, so the later cancelUpdate has nothing to
    // drop.
    rs.moveNext();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    rs.movePrevious();
    EXPECT_EQ(rs.value(0), text("Acme Two"));
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Modified);
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(0), text("Acme Two")) << "nothing left to cancel after the move";
}

TEST(Recordset, SetValueStoresTheFieldsType) {
    Recordset rs = vendors();
    // setValue converts to the field's type: " 12.5 " is trimmed to the double 12.5, "9" becomes
    // the integer 9, ISO date text becomes a date, and 42 becomes the text "42" for a VarChar
    // field.
    rs.setValue(QStringLiteral("Qty"), text(" 12.5 "));
    rs.setValue(QStringLiteral("fform"), text("9"));
    rs.setValue(QStringLiteral("Due"), text("2024-02-03"));
    rs.setValue(QStringLiteral("City"), QVariant(42));
    EXPECT_EQ(rs.value(QStringLiteral("Qty")), QVariant(12.5));
    EXPECT_EQ(rs.value(QStringLiteral("fform")), QVariant(9));
    EXPECT_EQ(rs.value(QStringLiteral("Due")), QVariant(QDate(2024, 2, 3)));
    EXPECT_EQ(rs.value(QStringLiteral("City")), text("42"));
    // Empty text becomes null; text that will not convert is rejected rather than stored.
    rs.setValue(QStringLiteral("Qty"), text(""));
    EXPECT_TRUE(rs.isNull(QStringLiteral("Qty"))) << "an emptied box is null";
    EXPECT_EQ(testutil::errorOf([&] { rs.setValue(QStringLiteral("fform"), text("abc")); }),
              err::StatementRejected);
    EXPECT_EQ(testutil::errorOf([&] { rs.setValue(QStringLiteral("Due"), text("soon")); }),
              err::StatementRejected);
    EXPECT_EQ(testutil::errorOf([&] { rs.setValue(QStringLiteral("Nope"), text("x")); }),
              err::ItemNotFound);
    rs.moveLast();
    rs.moveNext();
    EXPECT_EQ(testutil::errorOf([&] { rs.setValue(0, text("x")); }), err::NoCurrentRecord);
}

TEST(Recordset, AddNewAppendsAnEmptyCurrentRow) {
    Recordset rs = vendors();
    rs.setSort(QStringLiteral("Name"));
    // addNew appends the empty row at the end of the view even though a sort is set, so it is
    // sixth of six.
    rs.addNew();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Adding);
    EXPECT_EQ(rs.status(), Recordset::RowStatus::New);
    EXPECT_EQ(rs.recordCount(), 6);
    EXPECT_EQ(rs.absolutePosition(), 6);
    EXPECT_TRUE(rs.isNull(QStringLiteral("Name")));
    rs.setValue(QStringLiteral("Name"), text("Bravo"));
    rs.update();
    const Recordset::Bookmark bravo = rs.bookmark();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(rs.status(), Recordset::RowStatus::New);

    // Sorting again places Bravo fourth: null, abbott, Acme, Bravo, Delta, Zenith.
    rs.setSort(QStringLiteral("Name"));
    EXPECT_EQ(rs.absolutePosition(), 4) << "a new sort puts the new row in its place";
    EXPECT_EQ(rs.bookmark(), bravo);
}

TEST(Recordset, CancelAfterAddReturnsToThePreviousRow) {
    Recordset rs = vendors();
    rs.setSort(QStringLiteral("Name"));
    rs.setAbsolutePosition(3); // Acme
    rs.addNew();
    rs.setValue(QStringLiteral("Name"), text("Bravo"));
    // Cancelling the add removes the row and goes back to Acme, third under the Name sort.
    rs.cancelUpdate();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.value(0), text("Acme"));
    EXPECT_EQ(rs.absolutePosition(), 3);
}

TEST(Recordset, CancelAfterAddOnAnEmptySetLeavesItEmpty) {
    Recordset rs(makeResult({makeField("Name", FieldType::VarChar)}, {}), nullptr);
    rs.addNew();
    // The added row is current, so the empty set is for now not at EOF.
    EXPECT_FALSE(rs.eof());
    rs.cancelUpdate();
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST(Recordset, DeletingARowBeingAddedDropsIt) {
    Recordset rs = vendors();
    rs.addNew();
    // Deleting a row that is still being added ends the add and removes the row outright, so the
    // count returns to 5.
    rs.deleteCurrent();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(rs.recordCount(), 5);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

TEST(Recordset, CancelBatchDropsEveryPendingChange) {
    Recordset rs = vendors();
    rs.setValue(0, text("Acme Two"));
    rs.moveNext();
    rs.deleteCurrent();
    rs.addNew();
    rs.setValue(0, text("Bravo"));
    rs.update();
    rs.moveFirst();
    rs.setValue(1, text("Salem"));
    // cancelBatch drops at once the kept change to Acme, the open City edit, the delete of abbott
    // and the added Bravo.
    rs.cancelBatch();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(visibleRows(rs), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rs.bookmark(), 0);
    EXPECT_EQ(rs.value(0), text("Acme"));
    EXPECT_EQ(rs.value(1), text("Boston"));
    EXPECT_EQ(rs.status(), Recordset::RowStatus::Unmodified);
}

TEST(Recordset, DetachedSetCannotWriteBack) {
    Recordset rs = vendors();
    rs.setValue(0, text("Acme Two"));
    // vendors() gives a null connection, so the batch is refused while the local edit stays.
    EXPECT_EQ(rs.activeConnection(), nullptr);
    EXPECT_EQ(testutil::errorOf([&] { rs.updateBatch(); }), err::NotAllowed);
    EXPECT_EQ(rs.value(0), text("Acme Two"));
}

} // namespace
