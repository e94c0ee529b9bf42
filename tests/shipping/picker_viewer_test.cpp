/*
 * Tests frm_ListViewer both as opened by the shipping screen's picker and on its own over a query
 * held in AppState. PickerTest::pick registers a modal handler before mnuSelect_Click opens an
 * entry. The handler records the viewer's caption, asset column and grid state, then selects rows
 * and clicks OK, or clicks Cancel. Results come back through AppState: gListKey and gListRow hold
 * the chosen values divided by kSep, with rows of gListRow divided by CR LF. ViewerTest fills
 * gListSQL, gListKeyTitle and gListHideCols before building the viewer, and keeps the viewer alive
 * in mViewer.
 */
#include "ShipScreenTest.h"
#include "platform/ui/SteppedRead.h"
#include "reports/FilterHeader.h"
#include "reports/ReportTableModel.h"
#include "shipping/frm_ListViewer.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace {

// The one-character separator between values in gListRow and gListKey, as the tests below split
// them.
const QString kSep = QString(QChar(31));

// Returns the display text of column c for every row in the model's current order. A null cell
// comes back as an empty string, which ChosenRowsComeBackAsKeysAndLines relies on.
QStringList column(const ReportTableModel& m, int c) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.displayText(r, c);
    return out;
}

} // namespace

// What the picker's viewer showed when it opened.
struct Shown {
    QString title;
    QStringList assets;
    // True when grid column 6, the one checked as the mtag column, is hidden.
    bool mtagHidden = false;
    // True when the grid allows choosing several rows at once.
    bool extended = false;
};

class PickerTest : public ShipScreenTest {
protected:
    // Opens a picker entry; the viewer records what it shows, then chooses
    // the rows of these asset numbers (none: Cancel).
    Shown pick(int entry, const QStringList& choose = {}) {
        Shown shown;
        // The viewer runs modal, so the handler must be registered before the entry is opened, or
        // the click would block.
        script.onModal<frm_ListViewer>([&](frm_ListViewer& v) {
            shown.title = v.windowTitle();
            shown.assets = column(v.model(), 0);
            shown.mtagHidden = v.Grid->isColumnHidden(6);
            shown.extended = v.Grid->selectionMode() == QAbstractItemView::ExtendedSelection;
            if (choose.isEmpty()) {
                v.cmd_Cancel->click();
                return;
            }
            // Clears any selection the viewer made when it opened, so only the rows named in
            // choose are returned.
            v.Grid->clearSelection();
            for (const QString& asset : choose) {
                // Rows are found by their position in shown.assets, which is the model's row order
                // as the viewer opened.
                const int row = shown.assets.indexOf(asset);
                v.Grid->selectionModel()->select(v.model().index(row, 0),
                                                 QItemSelectionModel::Select |
                                                     QItemSelectionModel::Rows);
            }
            v.cmd_OK->click();
        });
        // Entries 0 to 3 open the four captions listed in the first test below.
        screen().mnuSelect_Click(entry);
        return shown;
    }
};

TEST_F(PickerTest, EveryEntryLeavesOutItemsThatAreOutOrListed) {
    // L1-0003 is entered first, so every entry must leave it out as already listed.
    enter(QStringLiteral("L1-0003"));
    const char* captions[4] = {"All Items...(LAB1)", "Items due this month...(LAB1)",
                               "Items due next month...(LAB1)", "Items overdue...(LAB1)"};
    for (int entry = 0; entry < 4; ++entry) {
        const Shown shown = pick(entry);
        EXPECT_EQ(shown.title, QString::fromLatin1(captions[entry]));
        EXPECT_TRUE(shown.mtagHidden);
        EXPECT_TRUE(shown.extended);
        for (const char* absent : {"L1-0001", "L1-0002", "L1-0003", "L1-0007", "L2-0002"})
            EXPECT_FALSE(shown.assets.contains(QString::fromLatin1(absent)))
                << entry << " " << absent;
    }
    const Shown all = pick(0);
    EXPECT_TRUE(all.assets.contains(QStringLiteral("L1-0004")));
    EXPECT_TRUE(all.assets.contains(QStringLiteral("O'NEIL-01")));
    // The extra pick(0) above cancels, so the list must still hold only L1-0003.
    EXPECT_EQ(listedAssets(), QStringList{"L1-0003"});
}

TEST_F(PickerTest, CancellingAddsNothingButEmptiesTheAssetBox) {
    frm_Ship_Stuff& s = screen();
    // Half-typed text in the asset box shows that Cancel clears the box and not just the list.
    s.tb_AssetNumber->setText(QStringLiteral("half typed"));
    pick(0);
    EXPECT_TRUE(appState().gShipList.isEmpty());
    EXPECT_TRUE(s.tb_AssetNumber->text().isEmpty());
    EXPECT_TRUE(appState().gListKey.isEmpty());
}

TEST_F(PickerTest, ChosenRowsJoinTheListInOrderDueInAWeek) {
    // The rows are chosen in this order, and the list must keep it.
    pick(0, {QStringLiteral("L1-0004"), QStringLiteral("O'NEIL-01"), QStringLiteral("L1-0010")});
    EXPECT_EQ(listedAssets(), (QStringList{"L1-0004", "O'NEIL-01", "L1-0010"}));
    for (const ShipListRow& row : appState().gShipList) {
        // Every chosen row gets the same return date, a cost of "0.00", and the mtag the seed gave
        // its asset.
        EXPECT_EQ(row.value(ShipListModel::ReturnDate), QVariant(QDate(2024, 3, 22)));
        EXPECT_EQ(row.value(ShipListModel::Cost), QVariant(QStringLiteral("0.00")));
        EXPECT_EQ(row.value(ShipListModel::Mtag).toString(),
                  ownseed::mtagOf(*this, row.value(0).toString()));
    }
    EXPECT_EQ(appState().gListKey.split(kSep), (QStringList{"L1-0004", "O'NEIL-01", "L1-0010"}));
    // Three chosen rows give three CR LF breaks, while one row gives none.
    EXPECT_EQ(appState().gListRow.count(QStringLiteral("\r\n")), 3);
    // Picked once, never offered again.
    const Shown again = pick(0);
    EXPECT_FALSE(again.assets.contains(QStringLiteral("O'NEIL-01")));
}

TEST_F(PickerTest, OneChosenRowIsOneLineWithoutABreak) {
    pick(0, {QStringLiteral("L1-0004")});
    EXPECT_EQ(listedAssets(), QStringList{"L1-0004"});
    EXPECT_FALSE(appState().gListRow.contains(QStringLiteral("\r\n")));
    // One row carries seven values, and the seventh is its mtag.
    EXPECT_EQ(appState().gListRow.split(kSep).size(), 7);
    EXPECT_EQ(appState().gListRow.split(kSep).value(6), ownseed::mtagOf(*this, "L1-0004"));
}

TEST_F(PickerTest, AnUnrestrictedUserSeesTheCaptionAlone) {
    // Dropping the connection and logging in as the demo user gives a caption with no lab suffix.
    appState().gConn.reset();
    logIn(hoststub::kDemoUid);
    EXPECT_EQ(pick(0).title, QStringLiteral("All Items..."));
}

// The viewer on its own, over a small query: asset, maker and a column that
// is null for L1-0004.
class ViewerTest : public ShipScreenTest {
protected:
    frm_ListViewer& viewer(bool extended = true) {
        AppState& s = appState();
        // L1-0004's asset is turned into null so a row with an empty first value can be chosen.
        // The mtag column is hidden, and gListKey is taken from the Maker column.
        s.gListSQL = QStringLiteral(
            "Select (case when I4201 = 'L1-0004' then null else I4201 end) 'Asset', I4202 "
            "'Maker', mtag from LAB1.inventory where I4201 like 'L1-%' order by I4201");
        s.gListKeyTitle = QStringLiteral("Maker");
        s.gListHideCols = QStringLiteral("mtag");
        mViewer = std::make_unique<frm_ListViewer>();
        mViewer->setExtendedSelection(extended);
        mViewer->show();
        QApplication::setActiveWindow(mViewer.get());
        // Lets the viewer finish showing before a test acts on it.
        QCoreApplication::processEvents();
        return *mViewer;
    }
    // Owns the viewer so the returned reference stays valid. Each call replaces the previous
    // viewer.
    std::unique_ptr<frm_ListViewer> mViewer;
};

TEST_F(ViewerTest, FilterCellsKeepRowsThatBeginWithTheTypedText) {
    frm_ListViewer& v = viewer();
    const int all = v.model().rowCount();
    // Column 2 is mtag, hidden as gListHideCols asked. The setting is emptied once the viewer is
    // built.
    EXPECT_TRUE(v.Grid->isColumnHidden(2));
    EXPECT_TRUE(appState().gListHideCols.isEmpty());
    v.chk_EnableFilter->click();
    // Enabling the filter puts focus in the first filter cell, so the typed text filters Asset.
    typeKeys(QApplication::focusWidget(), QStringLiteral("L1-000"));
    // Typed text becomes a LIKE term with "*" appended, so "L1-000" gives [Asset] LIKE 'L1-000*'.
    EXPECT_EQ(v.rows().filter(), QStringLiteral("[Asset] LIKE 'L1-000*'"));
    for (const QString& asset : column(v.model(), 0))
        EXPECT_TRUE(asset.startsWith(QStringLiteral("L1-000"))) << asset.toStdString();
    const int afterOne = v.model().rowCount();
    EXPECT_LT(afterOne, all);
    v.GridHeader->filterCell(1)->setFocus();
    typeKeys(QApplication::focusWidget(), QStringLiteral("O'"));
    // A typed quote is doubled: "O'" becomes 'O''*'. Terms for different columns are joined with
    // AND.
    EXPECT_EQ(v.rows().filter(), QStringLiteral("[Asset] LIKE 'L1-000*' AND [Maker] LIKE 'O''*'"));
    // No error was logged, so the doubled quote left a filter the rows accept.
    EXPECT_TRUE(errorLocations().isEmpty());
    // Enter in the filter row keeps the viewer open with no result.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(appState().gListKey.isEmpty());
    v.chk_EnableFilter->click();
    // Unchecking clears the filter text and brings back every row.
    EXPECT_TRUE(v.rows().filter().isEmpty());
    EXPECT_EQ(v.model().rowCount(), all);
}

TEST_F(ViewerTest, HeadClicksAlternateWhicheverColumn) {
    frm_ListViewer& v = viewer();
    // The first click sorts ascending and each further click alternates. The alternation carries
    // across columns, so the next click on Maker gives DESC.
    v.Grid_HeadClick(0);
    EXPECT_EQ(v.rows().sort(), QStringLiteral("[Asset]"));
    v.Grid_HeadClick(0);
    EXPECT_EQ(v.rows().sort(), QStringLiteral("[Asset] DESC"));
    v.Grid_HeadClick(0);
    EXPECT_EQ(v.rows().sort(), QStringLiteral("[Asset]"));
    v.Grid_HeadClick(1);
    EXPECT_EQ(v.rows().sort(), QStringLiteral("[Maker] DESC"));
}

TEST_F(ViewerTest, ChosenRowsComeBackAsKeysAndLines) {
    frm_ListViewer& v = viewer();
    const QStringList assets = column(v.model(), 0);
    // The asset nulled in the query shows as an empty string.
    const int nullRow = assets.indexOf(QString());
    ASSERT_GE(nullRow, 0);
    v.Grid->clearSelection();
    v.Grid->selectionModel()->select(v.model().index(nullRow, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    v.cmd_OK->click();
    const AppState& s = appState();
    // The row starts with kSep because its first value is empty. Three values with no trailing
    // separator and no trailing break make up one chosen row.
    EXPECT_TRUE(s.gListRow.startsWith(kSep)); // nothing before the first separator
    EXPECT_FALSE(s.gListRow.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(s.gListRow.split(kSep).size(), 3);
    EXPECT_FALSE(s.gListKey.isEmpty());
}

TEST_F(ViewerTest, OneRowModeEndsEveryValueWithTheSeparator) {
    // With extended selection off, Return on the grid takes the current row and closes the viewer.
    // Here every value is followed by kSep, the last included.
    frm_ListViewer& v = viewer(false);
    v.Grid->setCurrentIndex(v.model().index(0, 0));
    QTest::keyClick(v.Grid, Qt::Key_Return);
    const AppState& s = appState();
    EXPECT_EQ(s.gListRow, v.model().displayText(0, 0) + kSep + v.model().displayText(0, 1) + kSep +
                              v.model().displayText(0, 2) + kSep);
    // The key is the Maker value, following gListKeyTitle.
    EXPECT_EQ(s.gListKey, v.model().displayText(0, 1));
    EXPECT_FALSE(v.isVisible());
}

TEST_F(ViewerTest, CancelEscapeAndTheCloseBoxReturnNothing) {
    for (int way = 0; way < 3; ++way) {
        frm_ListViewer& v = viewer();
        // Stale values are set first, so the checks show that each way of closing empties them.
        appState().gListKey = QStringLiteral("old");
        appState().gListRow = QStringLiteral("old");
        if (way == 0)
            v.cmd_Cancel->click();
        else if (way == 1)
            QTest::keyClick(v.Grid, Qt::Key_Escape);
        else
            v.close();
        EXPECT_FALSE(v.isVisible()) << way;
        EXPECT_TRUE(appState().gListKey.isEmpty()) << way;
        EXPECT_TRUE(appState().gListRow.isEmpty()) << way;
    }
}

TEST_F(PickerTest, FunctionKeysInTheAssetBoxOpenTheFourEntries) {
    QStringList titles;
    // Four viewers open in turn, so a handler for every modal is needed, not just one.
    script.onEveryModal<frm_ListViewer>([&](frm_ListViewer& v) {
        titles << v.windowTitle();
        v.cmd_Cancel->click();
    });
    frm_Ship_Stuff& s = screen();
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5}) {
        // The viewer has closed: the screen is the active window again.
        QApplication::setActiveWindow(&s);
        s.tb_AssetNumber->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    // F2 to F5 open entries 0 to 3, in that order.
    EXPECT_EQ(titles, (QStringList{"All Items...(LAB1)", "Items due this month...(LAB1)",
                                   "Items due next month...(LAB1)", "Items overdue...(LAB1)"}));
}

// A long list read as the program reads it, in steps on a thread of its own:
// the first rows show while the rest comes, the caption counts them, and a
// header clicked meanwhile sorts every row once all are in.
TEST_F(ViewerTest, ALongListShowsItsFirstRowsAndSortsWhenAllAreIn) {
    // 30000 closed work orders make the read take several steps.
    ownseed::copyWorkOrder(*this, QStringLiteral("closed"), 30000);
    AppState& s = appState();
    s.gListSQL = QStringLiteral("Select WorkOrderNumber 'Number', wTag from qv.ODQ_WorkOrders");
    s.gListHideCols = QStringLiteral("wTag");
    // Lets the stepped read progress, so rows arrive while the viewer is already shown.
    script.letBackgroundWorkRun(true);
    mViewer = std::make_unique<frm_ListViewer>();
    frm_ListViewer& v = *mViewer;
    v.setWindowTitle(QStringLiteral("Work orders..."));
    v.show();
    ASSERT_TRUE(v.isReading());
    auto* read = v.findChild<ui::SteppedRead*>();
    QSignalSpy ended(read, &ui::SteppedRead::finished);
    bool acted = false;
    QObject::connect(read, &ui::SteppedRead::rowsArrived, [&] {
        // std::exchange returns the old value, so these checks run only on the first batch of
        // rows.
        if (std::exchange(acted, true))
            return;
        EXPECT_EQ(
            v.windowTitle(),
            QStringLiteral("Work orders... - reading: %1 rows so far").arg(v.model().rowCount()));
        EXPECT_TRUE(v.Grid->isColumnHidden(1));
        EXPECT_TRUE(v.cmd_StopReading->isVisible());
        EXPECT_FALSE(v.chk_EnableFilter->isEnabled());
        EXPECT_EQ(v.Grid->currentIndex().row(), 0);
        // A header click during the read leaves the sort empty. The sort on Number only appears
        // once all rows are in.
        v.Grid_HeadClick(0);
        EXPECT_TRUE(v.rows().sort().isEmpty());
    });
    // Waits only if reading has not already finished, for at most 20 seconds.
    if (ended.isEmpty()) {
        ASSERT_TRUE(ended.wait(20000));
    }
    ASSERT_TRUE(acted);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Work orders..."));
    EXPECT_FALSE(v.cmd_StopReading->isVisible());
    EXPECT_TRUE(v.chk_EnableFilter->isEnabled());
    // The model must hold every work order in the table, not only the first batches.
    const int all =
        int(rows(QStringLiteral("SELECT count(*) FROM ODQ_WorkOrders")).at(0).at(0).toInt());
    EXPECT_EQ(v.model().rowCount(), all);
    EXPECT_EQ(v.rows().sort(), QStringLiteral("[Number]"));
    const QStringList numbers = column(v.model(), 0);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_TRUE(errorLocations().isEmpty());
}
