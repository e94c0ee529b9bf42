/*
 * Tests the table helpers Get_Columns, TableExists, TableHasRecords and TableRowCount. SetUp
 * creates two scratch tables with exec, one holding text values with a null, a duplicate and an
 * apostrophe and one left empty, then calls closeRaw and logs in. Get_Columns is checked through
 * the statement it leaves in appState().gDialogReturn, the others through statements captured by
 * logStatements. On failure each helper reports a location, some with a "Sendaway." prefix, and
 * gives false, 0 or empty text.
 */
#include "HelperTest.h"
#include "hostdb/SqlText.h"
#include "hostdb/TableChecks.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

namespace {

class TableChecks : public HelperTest {
protected:
    void SetUp() override {
        HelperTest::SetUp();
        exec(QStringLiteral("CREATE TABLE scratch_values (v TEXT);"
                            "INSERT INTO scratch_values VALUES ('A'), (NULL), ('B'), ('A'), "
                            "('O''Brien');"
                            "CREATE TABLE scratch_empty (name TEXT);"));
        closeRaw();
        logIn();
    }
};

// Values are joined with the separator in row order and the null row is skipped: "A, B, A,
// O'Brien". With distinct, the duplicate A goes, and the null matched by "or v is null" is still
// left out. The column goes out in double quotes and the condition after " where ". No match gives
// empty text.
TEST_F(TableChecks, GetColumnsJoinsNonNullValuesInRowOrder) {
    struct Case {
        QString condition;
        QString separator;
        bool distinct;
        QString expected;
        QString sql;
    };
    // Built with SQLSafe so the condition carries the doubled apostrophe, 'O''Brien'.
    const QString quoted =
        QStringLiteral("v = '") + General::SQLSafe(QStringLiteral("O'Brien")) + QLatin1Char('\'');
    const Case cases[] = {
        {{},
         QStringLiteral(", "),
         false,
         QStringLiteral("A, B, A, O'Brien"),
         QStringLiteral("Select \"v\" from qv.scratch_values")},
        {QStringLiteral("v in ('A', 'B') or v is null"), QStringLiteral(", "), true,
         QStringLiteral("A, B"),
         QStringLiteral("Select distinct \"v\" from qv.scratch_values where v in ('A', 'B') or v "
                        "is null")},
        {quoted, QStringLiteral("|"), false, QStringLiteral("O'Brien"),
         QStringLiteral("Select \"v\" from qv.scratch_values where v = 'O''Brien'")},
        {QStringLiteral("v = 'none'"), QStringLiteral(","), false, QString(),
         QStringLiteral("Select \"v\" from qv.scratch_values where v = 'none'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(General::Get_Columns(QStringLiteral("qv.scratch_values"), QStringLiteral("v"),
                                       c.condition, c.separator, false, c.distinct),
                  c.expected);
        // The statement Get_Columns built is left in gDialogReturn after each call.
        EXPECT_EQ(appState().gDialogReturn, c.sql);
    }
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(reportedLocations().isEmpty());
}

// With the debug argument true, the statement is prompted after "Get_Columns:" and the value is
// still returned.
TEST_F(TableChecks, GetColumnsShowsItsStatementWhenDebugging) {
    EXPECT_EQ(General::Get_Columns(QStringLiteral("qv.scratch_values"), QStringLiteral("v"),
                                   QStringLiteral("v = 'B'"), QStringLiteral(","), true, false),
              QStringLiteral("B"));
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral(
                  "Get_Columns:\nSelect \"v\" from qv.scratch_values where v = 'B'")});
}

TEST_F(TableChecks, GetColumnsReportsAFailureAndGivesEmptyText) {
    EXPECT_EQ(General::Get_Columns(QStringLiteral("qv.no_such_table"), QStringLiteral("v"), {},
                                   QStringLiteral(",")),
              QString());
    EXPECT_EQ(reportedLocations(), QStringList{QStringLiteral("Sendaway.General.Get_Columns")});
}

// Names are matched in any case ("Inventory"), and an empty table still exists. "ODQ_Vendors", a
// name with an apostrophe, and empty or blank names give false, without any report.
TEST_F(TableChecks, TableExistsAsksTheCatalog) {
    const struct {
        QString name;
        bool exists;
    } cases[] = {
        {QStringLiteral("inventory"), true},
        {QStringLiteral("Inventory"), true},
        {QStringLiteral("scratch_empty"), true},
        {QStringLiteral("ODQ_Vendors"), false},
        {QStringLiteral("no_such_table"), false},
        {QStringLiteral("it's"), false},
        {QString(), false},
        {QStringLiteral("   "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Busy is set before each call so clearing it is visible, then turned off so a blank-name
        // case cannot leave it on; only non-blank names are checked for clearing it.
        ui::setBusy(true);
        EXPECT_EQ(General::TableExists(c.name), c.exists);
        if (!c.name.trimmed().isEmpty()) {
            EXPECT_FALSE(ui::isBusy());
        }
        ui::setBusy(false);
    }
    EXPECT_TRUE(reportedLocations().isEmpty());
}

// A bare name gets "qv." in front, and a qualified one is kept. A condition is appended after "
// WHERE " in upper case. Each call sends exactly one statement.
TEST_F(TableChecks, TableHasRecordsQualifiesABareOwnTableName) {
    const struct {
        QString table;
        QString condition;
        bool hasRecords;
        QString sql;
    } cases[] = {
        {QStringLiteral("userlist"), {}, true, QStringLiteral("Select * from qv.userlist")},
        {QStringLiteral("scratch_empty"),
         {},
         false,
         QStringLiteral("Select * from qv.scratch_empty")},
        {QStringLiteral("qv.inventory"), QStringLiteral("I4201 = 'L1-0001'"), true,
         QStringLiteral("Select * from qv.inventory WHERE I4201 = 'L1-0001'")},
        {QStringLiteral("qv.inventory"), QStringLiteral("I4201 = 'none'"), false,
         QStringLiteral("Select * from qv.inventory WHERE I4201 = 'none'")},
    };
    QStringList& sent = logStatements();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        sent.clear();
        EXPECT_EQ(General::TableHasRecords(c.table, c.condition), c.hasRecords);
        EXPECT_EQ(sent, QStringList{c.sql});
    }
    EXPECT_TRUE(reportedLocations().isEmpty());
}

TEST_F(TableChecks, TableRowCountCountsTheNamesOfAnOwnTable) {
    QStringList& sent = logStatements();
    // The name is trimmed before being qualified, and rows are counted by selecting the name
    // column; the result must match a direct count.
    EXPECT_EQ(General::TableRowCount(QStringLiteral(" userlist ")),
              scalar(QStringLiteral("select count(*) from userlist")).toInt());
    EXPECT_EQ(sent, QStringList{QStringLiteral("Select name from qv.userlist")});
    EXPECT_EQ(General::TableRowCount(QStringLiteral("scratch_empty")), 0);
    EXPECT_TRUE(reportedLocations().isEmpty());
}

// Each helper reports its own location: TableHasRecords as General.TableHasRecords, TableRowCount
// with the Sendaway prefix, and TableExists without a connection as General.Get_Column.
TEST_F(TableChecks, FailuresAreReportedWithEachLocationAndGiveTheNeutralResult) {
    EXPECT_FALSE(General::TableHasRecords(QStringLiteral("no_such_table")));
    EXPECT_EQ(General::TableRowCount(QStringLiteral("no_such_table")), 0);
    appState().gConn.reset();
    EXPECT_FALSE(General::TableExists(QStringLiteral("inventory")));
    EXPECT_EQ(reportedLocations(), (QStringList{QStringLiteral("General.TableHasRecords"),
                                                QStringLiteral("Sendaway.General.TableRowCount"),
                                                QStringLiteral("General.Get_Column")}));
}

} // namespace
