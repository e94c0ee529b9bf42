/*
 * Tests Get_NonWorkDays, Open_grs_CalFields and Get_DueDate, each run after the logIn done in
 * SetUp. Non-work days are read back from appState().gNonWorkDays after the nonworkdays table is
 * rewritten with exec. The calibration field recordset is checked for staying readable once it has
 * no connection. Due-date tests swap the host's due-date procedure for a recorder that keeps each
 * call's input parameters and then forwards to the original, so they can see whether the procedure
 * was called and with what. TearDown registers the stub procedures again so the recorder does not
 * outlive the test.
 */
#include "HelperTest.h"
#include "hostdb/CalibrationData.h"
#include "hoststub/Procedures.h"
#include "platform/db/Procedures.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class CalibrationData : public HelperTest {
protected:
    void SetUp() override {
        HelperTest::SetUp();
        logIn();
    }
    void TearDown() override {
        // Runs before the base teardown to replace any recorder installed by recordDueDateCalls
        // with the stub's own procedure.
        hoststub::registerProcedures();
        HelperTest::TearDown();
    }

    // The inputs of every due-date call from now on; the host still answers.
    QList<QVariantMap>& recordDueDateCalls() {
        // The current procedure is copied before the replacement is registered, so the lambda can
        // still call it after the registry entry is overwritten; dereferencing expects the stub to
        // have registered it.
        const db::NativeProcedure host =
            *db::findProcedure(QString::fromLatin1(hoststub::kDueDateProcedure));
        db::registerProcedure(QString::fromLatin1(hoststub::kDueDateProcedure),
                              [this, host](QVector<db::Parameter>& params) {
                                  // Only Input parameters are kept, keyed by name, which is why
                                  // tests read "interval", "inttype", "caldate", "caltime" and
                                  // "passfail".
                                  QVariantMap inputs;
                                  for (const db::Parameter& p : params)
                                      if (p.direction == db::ParamDirection::Input)
                                          inputs.insert(p.name, p.value);
                                  mCalls << inputs;
                                  // Forwarding fills the host's outputs, so Get_DueDate still
                                  // returns a real due date while being recorded.
                                  host(params);
                              });
        // Returns the member by reference; the list grows with every later call until the test
        // clears it.
        return mCalls;
    }

private:
    QList<QVariantMap> mCalls;
};

// The stub's rows give " 7 1". After the rewrite, names are matched in any case and each weekday
// adds a space and its number in row order: MONDAY 2, friday 6, Wednesday 4, tuesday 3, Thursday
// 5; 'Holiday' adds nothing. An empty table gives an empty string.
TEST_F(CalibrationData, NonWorkDaysListWeekdayNumbersInRowOrder) {
    General::Get_NonWorkDays();
    EXPECT_EQ(appState().gNonWorkDays, QStringLiteral(" 7 1"));

    exec(QStringLiteral("DELETE FROM nonworkdays;"
                        "INSERT INTO nonworkdays VALUES ('MONDAY'), ('Holiday'), ('friday'), "
                        "('Wednesday'), ('tuesday'), ('Thursday');"));
    QStringList& sent = logStatements();
    General::Get_NonWorkDays();
    EXPECT_EQ(appState().gNonWorkDays, QStringLiteral(" 2 6 4 3 5"));
    EXPECT_EQ(sent, QStringList{QStringLiteral("Select * from  qv.nonworkdays")});

    exec(QStringLiteral("DELETE FROM nonworkdays"));
    General::Get_NonWorkDays();
    EXPECT_EQ(appState().gNonWorkDays, QString());
    EXPECT_TRUE(reportedLocations().isEmpty());
}

TEST_F(CalibrationData, NonWorkDaysThatCannotBeReadAreReportedAndLeftEmpty) {
    // A previous value is set first to show that a failed read clears it rather than keeping it.
    appState().gNonWorkDays = QStringLiteral(" 1");
    appState().gConn.reset();
    General::Get_NonWorkDays();
    EXPECT_EQ(appState().gNonWorkDays, QString());
    EXPECT_EQ(reportedLocations(), QStringList{QStringLiteral("General.Get_NonWorkDays")});
}

// Every row must be form 8 on the default desktop, and the count must equal a direct count of
// those rows in ME2_Customiz.
TEST_F(CalibrationData, CalFieldsHoldTheDefaultDesktopsForm8Detached) {
    ASSERT_TRUE(General::Open_grs_CalFields());
    db::Recordset& fields = appState().grs_CalFields;
    // A null connection means the recordset is detached from the database.
    EXPECT_EQ(fields.activeConnection(), nullptr);
    EXPECT_EQ(fields.recordCount(),
              scalar(QStringLiteral("select count(*) from ME2_Customiz where fform = 8 and "
                                    "desktop = 'default'"))
                  .toInt());
    EXPECT_GT(fields.recordCount(), 0);
    for (fields.moveFirst(); !fields.eof(); fields.moveNext()) {
        EXPECT_EQ(fields.value(QStringLiteral("fform")).toInt(), 8);
        EXPECT_EQ(fields.value(QStringLiteral("desktop")).toString(), QStringLiteral("default"));
    }
    // Still readable after the connection has gone.
    appState().gConn.reset();
    // Filtering still works on the detached rows: fldnum 2301 leaves one record.
    fields.setFilter(QStringLiteral("fldnum = '2301'"));
    EXPECT_EQ(fields.recordCount(), 1);

    // A second open without a connection returns false and reports; the earlier data is not
    // checked after this.
    EXPECT_FALSE(General::Open_grs_CalFields());
    EXPECT_EQ(reportedLocations(), QStringList{QStringLiteral("General.Open_grs_CalFields")});
}

// Rules the cases trace: types D and M (any case) with interval 0 or blank return empty without
// calling the host, while N and U are sent even with 0. Only the whole part of the interval
// counts: "10.7" days from 15 March gives 25 March. The alternate interval replaces the item's
// only when the flag starts with Y in either case and the alternate is at least 1: "Y " with 6
// gives 2024-09-15, "y" with 0.5 keeps 2 weeks, 29 March. A dashed "2024-1-31" plus one month
// comes back from the host as 2024-02-29.
TEST_F(CalibrationData, DueDateAsksTheHostUnlessTheIntervalIsZero) {
    struct Case {
        const char* name;
        QString date, time, passFail, type, interval, flag, alternate;
        QString dueDate;
        std::optional<int> sentInterval; // none: the procedure is not called
    };
    const QString d = QStringLiteral("2024/03/15");
    const QString t = QStringLiteral("09:05:00");
    const QString p = QStringLiteral("P");
    const Case cases[] = {
        {"D with interval 0: no due date, no call", d, t, p, "D", "0", "", "", "", {}},
        {"lower-case d with interval 0", d, t, p, "d", "0", "", "", "", {}},
        {"M with a blank interval", d, t, p, "M", "", "", "", "", {}},
        {"N with interval 0 is asked", d, t, p, "N", "0", "", "", "", 0},
        {"U with interval 0 is asked", d, t, p, "u", "0", "", "", "", 0},
        {"months", d, t, p, "M", "12", "", "", "2025-03-15", 12},
        {"days, whole part of the interval", d, t, p, "D", "10.7", "N", "3", "2024-03-25", 10},
        {"alternate interval with flag 'Y '", d, t, p, "M", "12", "Y ", "6", "2024-09-15", 6},
        {"alternate interval 0 keeps the item's", d, t, p, "M", "12", "Y ", "0", "2025-03-15", 12},
        {"alternate interval without the flag", d, t, p, "M", "12", "n", "6", "2025-03-15", 12},
        {"alternate interval below 1", d, t, p, "W", "2", "y", "0.5", "2024-03-29", 2},
        {"date written with dashes", "2024-1-31", t, p, "m", "1", "", "", "2024-02-29", 1},
    };
    // Installed once; the list is cleared per case so each case sees only its own calls.
    QList<QVariantMap>& calls = recordDueDateCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        EXPECT_EQ(General::Get_DueDate(c.date, c.time, c.passFail, c.type, c.interval, c.flag,
                                       c.alternate),
                  c.dueDate);
        // The busy indicator must be off after every call, whether the host was asked or not.
        EXPECT_FALSE(ui::isBusy());
        if (!c.sentInterval) {
            EXPECT_TRUE(calls.isEmpty());
            continue;
        }
        // Exactly one call per case; the interval checked is the one chosen after the flag rules,
        // and the type is sent as given, e.g. "u" stays lower case.
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].value(QStringLiteral("interval")).toInt(), *c.sentInterval);
        EXPECT_EQ(calls[0].value(QStringLiteral("inttype")).toString(), c.type);
    }
    EXPECT_TRUE(reportedLocations().isEmpty());
}

// Input formatting traced: "2024/03/15" goes out as "2024-03-15", "9:05" as "09:05:00", and
// pass/fail "F" as "f".
TEST_F(CalibrationData, DueDatePassesFormattedDateTimeAndLowerCasePassFail) {
    QList<QVariantMap>& calls = recordDueDateCalls();
    QStringList& sent = logStatements();
    EXPECT_EQ(General::Get_DueDate(QStringLiteral("2024/03/15"), QStringLiteral("9:05"),
                                   QStringLiteral("F"), QStringLiteral("Y"), QStringLiteral("1"),
                                   {}, {}),
              QStringLiteral("2025-03-15"));
    // An empty time is the program clock's (10:30:00 on the test host).
    EXPECT_EQ(General::Get_DueDate(QStringLiteral("2024/03/15"), QString(), QStringLiteral("p"),
                                   QStringLiteral("Y"), QStringLiteral("1"), {}, {}),
              QStringLiteral("2025-03-15"));
    // One recorded call for each of the two Get_DueDate calls.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].value(QStringLiteral("caldate")).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(calls[0].value(QStringLiteral("caltime")).toString(), QStringLiteral("09:05:00"));
    EXPECT_EQ(calls[0].value(QStringLiteral("passfail")).toString(), QStringLiteral("f"));
    EXPECT_EQ(calls[1].value(QStringLiteral("caltime")).toString(), QStringLiteral("10:30:00"));
    // Each call sends a single call statement to the host procedure.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("call qv.qv_calc_due_date"),
                                 QStringLiteral("call qv.qv_calc_due_date")}));
}

// An unreadable date, an impossible date (30 February), an unreadable time and an unreadable
// interval each give empty text and a report.
TEST_F(CalibrationData, DueDateFailuresAreReportedAndGiveNoDate) {
    const struct {
        QString date, time, interval;
    } cases[] = {
        {QStringLiteral("15th of March"), QStringLiteral("09:00"), QStringLiteral("12")},
        {QStringLiteral("2024/02/30"), QStringLiteral("09:00"), QStringLiteral("12")},
        {QStringLiteral("2024/03/15"), QStringLiteral("noon"), QStringLiteral("12")},
        {QStringLiteral("2024/03/15"), QStringLiteral("09:00"), QStringLiteral("twelve")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(General::Get_DueDate(c.date, c.time, QStringLiteral("p"), QStringLiteral("M"),
                                       c.interval, {}, {}),
                  QString());
    // Dropping the connection makes a fifth failure, so five reports of the same location are
    // expected.
    appState().gConn.reset();
    EXPECT_EQ(General::Get_DueDate(QStringLiteral("2024/03/15"), {}, QStringLiteral("p"),
                                   QStringLiteral("M"), QStringLiteral("12"), {}, {}),
              QString());
    EXPECT_EQ(reportedLocations(), QStringList(5, QStringLiteral("General.Get_DueDate")));
    // The busy indicator is also cleared on every failure path.
    EXPECT_FALSE(ui::isBusy());
}

} // namespace
