/*
 * Tests the host's due-date procedure through the same registry the data layer uses. callDueDate
 * registers the hoststub procedures, looks one up by name, fills a vector of five input and three
 * output parameters, runs it and reads the outputs back by position. The cases cover day, week,
 * month and year intervals in either letter case, clamping at month ends and leap days, types that
 * give no due date, and inputs that must fail with a non-zero return and empty outputs.
 */
#include "hoststub/Procedures.h"
#include "platform/db/Procedures.h"

#include <gtest/gtest.h>

namespace {

struct DueResult {
    QString dueDate;
    QString dueTime;
    int rtn = -1;
};

// Calls the procedure the way the data layer's Command does: named, typed
// parameters in the order the caller appends them.
DueResult callDueDate(const QString& calDate, const QString& intType, const QVariant& interval,
                      const QString& calTime = QStringLiteral("10:30:00")) {
    // Registration runs on every call, before the lookup.
    hoststub::registerProcedures();
    const db::NativeProcedure* proc = db::findProcedure(QStringLiteral("QV.QV_CALC_DUE_DATE"));
    if (!proc) {
        ADD_FAILURE() << "qv.qv_calc_due_date is not registered";
        // A missing procedure gives a DueResult whose rtn is -1, so each case also fails on rtn.
        return {};
    }
    using db::ParamDirection;
    using db::ParamType;
    // The outputs sit at indexes 5 to 7, the positions read back below. The fourth field is the
    // character width, and 0 for integers.
    QVector<db::Parameter> params = {
        {QStringLiteral("caldate"), ParamType::Char, ParamDirection::Input, 10, calDate},
        {QStringLiteral("caltime"), ParamType::Char, ParamDirection::Input, 8, calTime},
        {QStringLiteral("passfail"), ParamType::Char, ParamDirection::Input, 1,
         QStringLiteral("y")},
        {QStringLiteral("inttype"), ParamType::Char, ParamDirection::Input, 1, intType},
        {QStringLiteral("interval"), ParamType::Integer, ParamDirection::Input, 0, interval},
        {QStringLiteral("duedate"), ParamType::Char, ParamDirection::Output, 10, {}},
        {QStringLiteral("duetime"), ParamType::Char, ParamDirection::Output, 8, {}},
        {QStringLiteral("rtn"), ParamType::Integer, ParamDirection::Output, 0, {}},
    };
    (*proc)(params);
    return {params[5].value.toString(), params[6].value.toString(), params[7].value.toInt()};
}

// ok expects rtn 0; otherwise rtn must be non-zero and both outputs empty.
struct DueCase {
    const char* calDate;
    const char* intType;
    QVariant interval;
    const char* dueDate; // "" when there is none
    bool ok;
};

// Names each case as date, interval and type, e.g. "2024-03-15 + 10 D".
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.calDate << " + " << c.interval.toString().toStdString() << " " << c.intType;
}

class DueDateRule : public ::testing::TestWithParam<DueCase> {};

TEST_P(DueDateRule, GivesTheDueDateOrAnError) {
    const DueCase& c = GetParam();
    const DueResult r =
        callDueDate(QString::fromLatin1(c.calDate), QString::fromLatin1(c.intType), c.interval);
    EXPECT_EQ(r.dueDate, QString::fromLatin1(c.dueDate));
    if (c.ok) {
        EXPECT_EQ(r.rtn, 0);
        // A successful call with a due date echoes the calibration time; one without a due date
        // leaves the time empty.
        EXPECT_EQ(r.dueTime, *c.dueDate ? QStringLiteral("10:30:00") : QString());
    } else {
        EXPECT_NE(r.rtn, 0);
        EXPECT_EQ(r.dueTime, QString());
    }
}

// Worked clamps: 2024-01-31 plus 1 M gives 2024-02-29 in a leap year, and 2023-01-31 gives
// 2023-02-28. 2024-12-31 plus 13 M gives 2026-01-31. 2024-02-29 plus 1 Y gives 2025-02-28, while
// plus 4 Y keeps the 29th. "N" and "u" succeed with no date; a zero month interval, negative days,
// text and 9000 years all fail.
INSTANTIATE_TEST_SUITE_P(
    Intervals, DueDateRule,
    ::testing::Values(
        DueCase{"2024-03-15", "D", 10, "2024-03-25", true},
        DueCase{"2024-02-28", "d", 1, "2024-02-29", true},
        DueCase{"2024-03-15", "W", 2, "2024-03-29", true},
        DueCase{"2024-12-20", "w", 2, "2025-01-03", true},
        DueCase{"2024-03-15", "M", 12, "2025-03-15", true},
        DueCase{"2024-01-31", "M", 1, "2024-02-29", true},
        DueCase{"2023-01-31", "m", 1, "2023-02-28", true},
        DueCase{"2024-12-31", "M", 13, "2026-01-31", true},
        DueCase{"2024-02-29", "Y", 1, "2025-02-28", true},
        DueCase{"2024-02-29", "y", 4, "2028-02-29", true},
        DueCase{"2024/03/15", "M", 1, "2024-04-15", true},
        DueCase{"2024-03-15", "M", QStringLiteral(" 6 "), "2024-09-15", true},
        DueCase{"2024-03-15", "N", 0, "", true}, DueCase{"2024-03-15", "u", 12, "", true},
        DueCase{"2024-13-01", "M", 1, "", false}, DueCase{"15/03/2024", "M", 1, "", false},
        DueCase{"", "M", 1, "", false}, DueCase{"2024-03-15", "X", 1, "", false},
        DueCase{"2024-03-15", "", 1, "", false}, DueCase{"2024-03-15", "M", 0, "", false},
        DueCase{"2024-03-15", "D", -5, "", false},
        DueCase{"2024-03-15", "D", QStringLiteral("ten"), "", false},
        DueCase{"2024-03-15", "Y", 9000, "", false}));

} // namespace
