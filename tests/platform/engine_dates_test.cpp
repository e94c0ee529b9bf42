/*
 * Runs date statements on the engine and checks the rows and numbers they give back. The fixture
 * fills table dated with five dates from early March to the first of April, then opens conn once
 * the rows are in. ids() returns the matching ids in id order, and value() reads one integer from
 * a single select. The tests cover date text written with different separators on either side of a
 * comparison or in BETWEEN, datepart numbers, and datediff counts.
 */
#include "support/DbTestUtil.h"
#include "support/ScratchHost.h"

#include <gtest/gtest.h>

using db::Connection;
using testutil::scalar;

namespace {

// Date handling run on the engine itself: the rows and values a statement
// gives, not only the text it is rewritten to.
class EngineDates : public ::testing::Test {
protected:
    void SetUp() override {
        // 2024-03-05 is a Tuesday.
        host.makeTable(QStringLiteral("create table dated (id int primary key, d date)"),
                       QStringLiteral("insert into dated values (?, ?)"),
                       {{1, QStringLiteral("2024-03-04")},
                        {2, QStringLiteral("2024-03-05")},
                        {3, QStringLiteral("2024-03-20")},
                        {4, QStringLiteral("2024-03-31")},
                        {5, QStringLiteral("2024-04-01")}});
        conn.open(host.userText());
    }

    // where is pasted into the statement unchanged, so it must be a whole condition; when nothing
    // matches, the list is empty.
    QList<int> ids(const QString& where) {
        QList<int> out;
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("select id from dated where %1 order by id").arg(where));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toInt();
        return out;
    }

    int value(const QString& expression) {
        return scalar(conn, QStringLiteral("select %1 from dummy").arg(expression)).toInt();
    }

    // Members are destroyed in reverse order, so conn goes before host.
    ScratchHost host;
    Connection conn;
};

} // namespace

TEST_F(EngineDates, BetweenNormalisesBothBounds) {
    // Both bounds are inclusive: 3/5 through 3/31 picks ids 2, 3 and 4, and leaves out 3/4 and
    // 4/1.
    EXPECT_EQ(ids(QStringLiteral("d BETWEEN '2024/3/5' AND '2024.3.31'")), (QList<int>{2, 3, 4}));
    EXPECT_EQ(ids(QStringLiteral("d between '2024-03-05' and '2024/03/20'")), (QList<int>{2, 3}));
}

TEST_F(EngineDates, DateTextOnEitherSideOfTheComparison) {
    // The comparison stays strict when the operands are swapped: id 2, which holds the same date,
    // is left out.
    EXPECT_EQ(ids(QStringLiteral("'2024/3/5' < d")), (QList<int>{3, 4, 5}));
    EXPECT_EQ(ids(QStringLiteral("d < '2024/3/5'")), (QList<int>{1}));
    EXPECT_EQ(ids(QStringLiteral("'2024.4.1' = d")), (QList<int>{5}));
    EXPECT_EQ(ids(QStringLiteral("'2024/3/31' >= d")), (QList<int>{1, 2, 3, 4}));
}

TEST_F(EngineDates, WeekdayCountsSundayAsOneAndSaturdayAsSeven) {
    EXPECT_EQ(value(QStringLiteral("datepart(dw, '2024-03-03')")), 1); // Sunday
    // Monday, one past Sunday.
    EXPECT_EQ(value(QStringLiteral("datepart(dw, '2024-03-04')")), 2);
    EXPECT_EQ(value(QStringLiteral("datepart(dw, '2024-03-09')")), 7); // Saturday
    EXPECT_EQ(value(QStringLiteral("datepart(yy, '2024-03-09')")), 2024);
    EXPECT_EQ(value(QStringLiteral("datepart(mm, '2024-03-09')")), 3);
    EXPECT_EQ(value(QStringLiteral("datepart(dd, '2024-03-09')")), 9);
}

TEST_F(EngineDates, DateDifferencesCountBoundariesCrossed) {
    // Each case gives the expected count for a part between two dates. Day from 2024-02-28 to
    // 03-01 is 2 because 2024 has a February 29th, and the reversed pair gives -1. Between the two
    // Decembers the leap year gives 366. For week, 13 days give 1 and 14 give 2. Jan 31 to Feb 1
    // is one month, Nov 15 to Feb 10 crosses three month boundaries, and Dec 31 to Jan 1 is one
    // year.
    struct Case {
        const char* part;
        const char* from;
        const char* to;
        int expected;
    } cases[] = {
        {"day", "2024-02-28", "2024-03-01", 2},  {"day", "2024-03-05", "2024-03-04", -1},
        {"dd", "2023-12-31", "2024-12-31", 366}, {"week", "2024-03-01", "2024-03-14", 1},
        {"week", "2024-03-01", "2024-03-15", 2}, {"month", "2024-01-31", "2024-02-01", 1},
        {"mm", "2024-03-15", "2024-03-31", 0},   {"month", "2023-11-15", "2024-02-10", 3},
        {"year", "2023-12-31", "2024-01-01", 1}, {"yy", "2024-01-01", "2024-12-31", 0},
    };
    // The streamed part and dates name the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(
            value(QStringLiteral("datediff(%1, '%2', '%3')")
                      .arg(QLatin1String(c.part), QLatin1String(c.from), QLatin1String(c.to))),
            c.expected)
            << c.part << " " << c.from << " " << c.to;
}
