/*
 * Checks the canned-report screen's tree: its three groups and numbered captions, the SQL each
 * report node carries in StatementRole, the rows each statement returns from the seeded host, and
 * how the statements follow the user's segregate, the service-type labels and the locale's date
 * separator. Each test builds the screen lazily through screen(), selects a node and calls
 * RunQuery through run(), then reads captions and display text back from the screen's
 * ReportTableModel. Cases that change the login, labels or locale reset mScreen first, so the next
 * screen() builds a new screen under the changed state.
 */
#include "ReportScreenTest.h"
#include "reports/ReportCatalogue.h"

#include <algorithm>

namespace {

// Reads the first-column text of every child in tree order, so comparing the list also checks the
// numbering order.
QStringList childCaptions(const QTreeWidgetItem* group) {
    QStringList out;
    for (int i = 0; i < group->childCount(); ++i)
        out << group->child(i)->text(0);
    return out;
}

// Takes the list by value and sorts the copy, leaving the caller's list as it was.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

class Catalogue : public ReportScreenTest {};

TEST_F(Catalogue, TreeHoldsThreeGroupsOfNumberedReportsExpandedWithTheFirstGroupSelected) {
    QTreeWidget* tree = screen().TreeView1;
    // Asserted rather than expected: the loop below reads groups 0 to 2 and would dereference null
    // items if fewer existed.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    const struct {
        const char* key;
        const char* caption;
        QStringList reports;
    } groups[] = {
        {"OpenW",
         "What's Out",
         {"1. Items out by ship date", "2. Items out by cost center", "3. Items out by vendor",
          "4. Items overdue", "5. Requested services", "6. Shipping notes", "7. Update notes"}},
        {"ClosedW",
         "Returned item History",
         {"1. All external service records", "2. Services by cost center",
          "3. Services by calibration type", "4. Service requests",
          "5. Services paid by credit card", "6. Shipping notes", "7. Update notes"}},
        {"V",
         "Vendors",
         {"1. Vendor list", "2. Vendors by status", "3. Accredited vendors",
          "4. Active, approved vendors", "5. Names and numbers", "6. Vendor contracts"}},
    };
    for (int g = 0; g < 3; ++g) {
        const QTreeWidgetItem* group = tree->topLevelItem(g);
        EXPECT_EQ(group->text(0), QString::fromUtf8(groups[g].caption));
        EXPECT_EQ(group->data(0, frm_Reports_Canned::KeyRole).toString(),
                  QString::fromLatin1(groups[g].key));
        // Group nodes carry a key but a null StatementRole; statements sit only on the report
        // children.
        EXPECT_TRUE(group->data(0, frm_Reports_Canned::StatementRole).isNull());
        EXPECT_TRUE(group->isExpanded());
        EXPECT_EQ(childCaptions(group), groups[g].reports);
    }
    // Right after construction the first group, not a report, is the current item.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
}

TEST_F(Catalogue, StatementsCarryTheHostTitlesTheSegregateTheLabelsAndToday) {
    const AppState& s = appState();
    // Builds the expected statements independently through ReportCatalogue: LAB1 as segregate, the
    // five host field titles, the three labels logIn sets, a fixed day and a slash separator. The
    // screen must hand the catalogue the same arguments to match.
    const QVector<ReportCatalogue::GridReport> expected = ReportCatalogue::gridReports(
        QStringLiteral("LAB1"),
        {QStringLiteral("Asset Number"), QStringLiteral("Manufacturer"), QStringLiteral("Model"),
         QStringLiteral("Description"), QStringLiteral("Serial Number")},
        {s.gOpt_ServiceTypeLabel_1, s.gOpt_ServiceTypeLabel_2, s.gOpt_ServiceTypeLabel_3},
        QDate(2024, 3, 15), QLatin1Char('/'));
    // 7 + 7 + 6 reports make 20; i walks the groups in tree order, so the catalogue's list must
    // follow that same order.
    ASSERT_EQ(expected.size(), 20);
    int i = 0;
    for (int g = 0; g < 3; ++g) {
        const QTreeWidgetItem* group = screen().TreeView1->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r, ++i)
            EXPECT_EQ(group->child(r)->data(0, frm_Reports_Canned::StatementRole).toString(),
                      expected.at(i).sql)
                << group->child(r)->text(0).toStdString();
    }
    // Spot-checks literal pieces of one statement, so a catalogue fault that changes both sides of
    // the comparison above still fails here.
    const QString overdue = node(0, 4)->data(0, frm_Reports_Canned::StatementRole).toString();
    EXPECT_TRUE(overdue.contains(QLatin1String("ExpRtnDate < '2024/03/15'")));
    EXPECT_TRUE(overdue.contains(QLatin1String("left outer join LAB1.inventory on")));
    EXPECT_TRUE(overdue.contains(QLatin1String("I4201 'Asset Number', I4202'Manufacturer'")));
}

// The rows each report keeps for a LAB1 user, by one column, in the report's
// own order (reports without an order compare as sets). The seed: WO-1001 due
// back yesterday, WO-0998 due today, WO-0500 at a shared standard, WO-BLANK
// an item without an asset number, WO-2001/WO-2002 LAB2's, WO-3001 QV's.
TEST_F(Catalogue, EveryReportReturnsTheRowsItsTitlePromises) {
    // ordered defaults to true; reports whose rows come in no set order clear it and are compared
    // sorted.
    const struct {
        int group, number;
        const char* title;
        const char* column;
        QStringList rows;
        bool ordered = true;
    } cases[] = {
        {0, 1, "Items out by ship date", "Workorder", {"WO-0998", "WO-1001", "WO-0500"}},
        {0, 2, "Items out by cost center", "Workorder", {"WO-0500", "WO-0998", "WO-1001"}},
        {0, 3, "Items out by vendor", "Workorder", {"WO-1001", "WO-0500", "WO-0998"}},
        {0, 4, "Items overdue", "Workorder", {"WO-1001"}},
        {0, 5, "Requested services", "Workorder", {"WO-1001", "WO-0500", "WO-0998"}},
        {0, 6, "Shipping notes", "Workorder", {"WO-1001"}},
        {0, 7, "Update notes", "Workorder", {"WO-1001"}},
        {1, 1, "All external service records", "Workorder", {"WO-0900", "WO-0400"}},
        {1, 2, "Services by cost center", "Workorder", {"WO-0400", "WO-0900"}},
        {1, 3, "Services by calibration type", "Workorder", {"WO-0400", "WO-0900"}, false},
        {1, 4, "Service requests", "Workorder", {"WO-0900", "WO-0400"}},
        {1, 5, "Services paid by credit card", "Workorder", {"WO-0900"}, false},
        {1, 6, "Shipping notes", "Workorder", {"WO-0900"}},
        {1, 7, "Update notes", "Asset Number", {"L1-0003"}},
        {2,
         1,
         "Vendor list",
         "Name",
         {"Acme Calibration Labs", "O'Brien Instruments", "Orvik Service Center",
          "Zenith Metrology"}},
        {2,
         2,
         "Vendors by status",
         "Name",
         {"Acme Calibration Labs", "O'Brien Instruments", "Orvik Service Center",
          "Zenith Metrology"}},
        {2,
         3,
         "Accredited vendors",
         "Name",
         {"Acme Calibration Labs", "Orvik Service Center", "Zenith Metrology"}},
        {2,
         4,
         "Active, approved vendors",
         "Name",
         {"Acme Calibration Labs", "Orvik Service Center"}},
        {2,
         5,
         "Names and numbers",
         "Vendor Name ",
         {"Acme Calibration Labs", "O'Brien Instruments", "Orvik Service Center",
          "Zenith Metrology"}},
        {2, 6, "Vendor contracts", "Vendor Name ", {"Acme Calibration Labs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        run(c.group, c.number);
        const QStringList rows = shown(QString::fromLatin1(c.column));
        // Only the actual rows are sorted; the expected lists of unordered cases are already
        // written in sorted order.
        EXPECT_EQ(c.ordered ? rows : sorted(rows), c.rows);
        // The title label is the row count, a dash and the title, e.g. "1 - Items overdue" for its
        // single row.
        EXPECT_EQ(screen().lbl_Title->text(),
                  QStringLiteral("%1 - %2").arg(c.rows.size()).arg(QString::fromLatin1(c.title)));
    }
    // None of the twenty runs may raise a prompt or an error dialog.
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(Catalogue, ColumnsAreNamedByTheirAliasesAndTheHostsFieldTitles) {
    run(1, 1);
    EXPECT_EQ(captions(), QStringList({"ShipDate", "CalDate", "ExpRtnDate", "ReceiveDate",
                                       "Days out of service ", "FinalCost", "Vendor Name",
                                       "Workorder", "PO Number", "Asset Number", "Manufacturer",
                                       "Model", "Description", "Serial Number"}));
    // The caption ends with a blank that is part of the alias, so the lookup must carry it too.
    EXPECT_EQ(shown(QStringLiteral("Days out of service ")), QStringList({"22", "30"}));
}

// A user sees the work orders of the items in the inventory his segregate
// owns; the unrestricted user sees all of them.
TEST_F(Catalogue, TheSegregatesInventoryIsTheOneJoined) {
    const struct {
        const char* uid;
        const char* owner;
        QStringList rows;
    } cases[] = {
        {hoststub::kLab2Uid, "LAB2.inventory", {"WO-2001", "WO-0500"}},
        {hoststub::kLab1Uid, "LAB1.inventory", {"WO-0998", "WO-1001", "WO-0500"}},
        {hoststub::kDemoUid,
         "QV.inventory",
         {"WO-0998", "WO-1001", "WO-2001", "WO-3001", "WO-0500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        // The old screen is dropped before logIn, so node() below builds a screen for the new
        // user.
        mScreen.reset();
        logIn(c.uid);
        // The statement names the user's segregate inventory; the demo user joins QV.inventory and
        // sees LAB2's and QV's work orders as well.
        EXPECT_TRUE(node(0, 1)
                        ->data(0, frm_Reports_Canned::StatementRole)
                        .toString()
                        .contains(QLatin1String(c.owner)));
        run(0, 1);
        EXPECT_EQ(shown(QStringLiteral("Workorder")), c.rows);
    }
}

// "Requested services" and "Service requests" list one column per service
// type with a label, aliased with the label and two blanks.
TEST_F(Catalogue, ServiceColumnsFollowTheNonEmptyLabels) {
    const struct {
        // Expected captions follow, then WO-1001's value in each service column.
        QStringList labels; // 1..8
        QStringList serviceColumns;
        QStringList wo1001; // WO-1001 asked for services 1 and 3
    } cases[] = {
        {{"Just Calibrate", "Repair if needed - call first", "Provide As-Found data"},
         {"Just Calibrate  ", "Repair if needed - call first  ", "Provide As-Found data  "},
         {"Y", "", "Y"}},
        {{"Repair", "", "Clean"}, {"Repair  ", "Clean  "}, {"Y", "Y"}},
        {{"", "", "", "", "", "", "", "Tech's check"}, {"Tech's check  "}, {""}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels.join(QLatin1Char('|')).toStdString());
        AppState& s = appState();
        QString* labels[] = {&s.gOpt_ServiceTypeLabel_1, &s.gOpt_ServiceTypeLabel_2,
                             &s.gOpt_ServiceTypeLabel_3, &s.gOpt_ServiceTypeLabel_4,
                             &s.gOpt_ServiceTypeLabel_5, &s.gOpt_ServiceTypeLabel_6,
                             &s.gOpt_ServiceTypeLabel_7, &s.gOpt_ServiceTypeLabel_8};
        // value(k) gives an empty string past the list's end, so shorter lists clear the remaining
        // labels; {"Repair", "", "Clean"} leaves labels 2 and 4 to 8 empty.
        for (int k = 0; k < 8; ++k)
            *labels[k] = c.labels.value(k);
        mScreen.reset();
        for (int group : {0, 1}) {
            // The same label rule is checked on "Requested services" (What's Out 5) and "Service
            // requests" (history 4).
            const int number = group == 0 ? 5 : 4;
            const QString sql =
                node(group, number)->data(0, frm_Reports_Canned::StatementRole).toString();
            // With every label empty no service column sits between CalType and Workorder.
            if (c.serviceColumns.isEmpty()) {
                EXPECT_TRUE(sql.startsWith(QLatin1String(
                    "Select  CalType, WorkOrderNumber 'Workorder', PONumber, name 'Vendor "
                    "Name', I4201 '")));
            }
            run(group, number);
            QStringList expected = {QStringLiteral("CalType")};
            expected << c.serviceColumns << QStringLiteral("Workorder");
            // Only the leading captions are compared: CalType, each non-empty label plus two
            // blanks in label order, then Workorder; the second case gives CalType, "Repair  ",
            // "Clean  ", Workorder.
            EXPECT_EQ(captions().mid(0, expected.size()), expected);
        }
        run(0, 5);
        QStringList wo1001;
        // value(row) gives an empty string if WO-1001 were missing; with label 8 alone its value
        // is empty, since it asked only for services 1 and 3.
        const int row = shown(QStringLiteral("Workorder")).indexOf(QStringLiteral("WO-1001"));
        for (const QString& column : c.serviceColumns)
            wo1001 << shown(column).value(row);
        EXPECT_EQ(wo1001, c.wo1001);
    }
    EXPECT_TRUE(errorLocations().isEmpty());
}

// "Items overdue" compares with today written with the locale's separator.
TEST_F(Catalogue, ItemsOverdueKeepsYesterdayAndDropsTodayWhateverTheDateSeparator) {
    const struct {
        QLocale locale;
        const char* today;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "'2024/03/15'"},
        {QLocale(QLocale::German, QLocale::Germany), "'2024.03.15'"},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), "'2024-03-15'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        // The locale is set before the screen is rebuilt, so the new statement writes today with
        // that locale's separator.
        Locale::setUserLocale(c.locale);
        mScreen.reset();
        EXPECT_TRUE(node(0, 4)
                        ->data(0, frm_Reports_Canned::StatementRole)
                        .toString()
                        .contains(QLatin1String(c.today)));
        run(0, 4);
        // Whatever the separator, the strict less-than keeps WO-1001, due yesterday, and drops
        // WO-0998, due today.
        EXPECT_EQ(shown(QStringLiteral("Workorder")), QStringList({"WO-1001"}));
    }
}

} // namespace
