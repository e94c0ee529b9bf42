/*
 * Tests the grid reports screen: a tree of report groups, a read-only grid filled by run(group,
 * number), header-click sorting, a filter bar of line edits under the header captions, and cell
 * buttons that open a notes dialog. Sorting and filtering are checked through the rows' sort() and
 * filter() strings, which wrap column names in brackets. Tests change data through asManager, or
 * replace a report's statement through StatementRole on its tree node, before running it. Failures
 * inside the screen are checked through errorLocations, and messages through script. TreeKeys adds
 * keyboard and double-click helpers for the tree.
 */
#include "ReportScreenTest.h"
#include "reports/CellButtonDelegate.h"
#include "reports/frm_Notes.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// Fixture helpers that reach columns by caption and watch the notes dialogs the screen opens.
class Viewer : public ReportScreenTest {
protected:
    // Looks the column up by caption and records a failure naming the caption when it is not
    // found.
    QLineEdit* filterCell(const char* caption) {
        const int c = screen().model().columnOf(QString::fromLatin1(caption));
        EXPECT_GE(c, 0) << caption;
        return screen().GridHeader->filterCell(c);
    }

    // Keys are typed after whatever the cell already holds. Typing "'b" into a cell holding "o"
    // gives "o'b".
    void typeFilter(const char* caption, const char* text) {
        QLineEdit* cell = filterCell(caption);
        cell->setFocus();
        QTest::keyClicks(cell, QString::fromUtf8(text));
    }

    // Calls the header-click handler directly with the column index, without a mouse event.
    void clickHeader(const char* caption) {
        screen().Grid_HeadClick(screen().model().columnOf(QString::fromLatin1(caption)));
    }

    // Presses the cell button of a row's cell with the mouse.
    void pressCellButton(int row, const char* caption) {
        QTableView* grid = screen().Grid;
        const QModelIndex cell =
            screen().model().index(row, screen().model().columnOf(QString::fromLatin1(caption)));
        grid->scrollTo(cell);
        const QPoint at = CellButtonDelegate::buttonRect(grid->visualRect(cell)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The caption and text of every notes viewer opened from now on.
    struct Seen {
        QString caption, text;
        bool readOnly = false;
    };
    // Every frm_Notes opened as a modal from now on appends its title, plain text and read-only
    // state to mNotes. The reference lets the caller see entries added later.
    QList<Seen>& watchNotes() {
        script.onEveryModal<frm_Notes>([this](frm_Notes& d) {
            mNotes << Seen{d.windowTitle(), d.txt_Notes->toPlainText(), d.txt_Notes->isReadOnly()};
        });
        return mNotes;
    }

    // Idle means no title, the grey box showing in place of the grid, and print, export and filter
    // all disabled.
    bool idle() {
        frm_Reports_Canned& s = screen();
        return s.lbl_Title->text().isEmpty() && !s.Grid->isVisible() && s.pic_Grey->isVisible() &&
               !s.cmd_PrintReport->isEnabled() && !s.cmd_ExportToFile->isEnabled() &&
               !s.cmd_Filter->isEnabled();
    }

    QList<Seen> mNotes;
};

// The grey box takes the grid's exact geometry, and the tree matches the grid's height.
TEST_F(Viewer, OpensIdleWithTheGreyBoxInTheGridsPlace) {
    frm_Reports_Canned& s = screen();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Grid Reports..."));
    EXPECT_TRUE(idle());
    EXPECT_EQ(s.pic_Grey->geometry(), s.Grid->geometry());
    EXPECT_EQ(s.TreeView1->height(), s.Grid->height());
    EXPECT_EQ(s.cmd_PrintReport->toolTip(), QStringLiteral("Print Report"));
    EXPECT_EQ(s.cmd_ExportToFile->toolTip(), QStringLiteral("Export a CSV file"));
    EXPECT_EQ(s.cmd_Filter->toolTip(), QStringLiteral("Filter Report"));
    EXPECT_TRUE(s.cmd_Filter->isCheckable());
}

TEST_F(Viewer, ARunShowsTheGridTheTitleLineAndEnablesPrintExportAndFilter) {
    // The doubled quote in 'O''Brien%' matches names starting with O'Brien, which makes those
    // vendors accredited for report (2, 3).
    asManager(QStringLiteral(
        "UPDATE qv.ODQ_Vendors SET VendorAccredited = 1 WHERE Name LIKE 'O''Brien%'"));
    run(2, 3);
    frm_Reports_Canned& s = screen();
    // The leading 4 in the title matches the four rows checked below.
    EXPECT_EQ(s.lbl_Title->text(), QStringLiteral("4 - Accredited vendors"));
    EXPECT_TRUE(s.Grid->isVisible());
    EXPECT_FALSE(s.pic_Grey->isVisible());
    EXPECT_TRUE(s.cmd_PrintReport->isEnabled());
    EXPECT_TRUE(s.cmd_ExportToFile->isEnabled());
    EXPECT_TRUE(s.cmd_Filter->isEnabled());
    EXPECT_EQ(s.model().rowCount(), 4);
    EXPECT_EQ(s.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Name"));
    EXPECT_EQ(QApplication::focusWidget(), s.Grid);
    EXPECT_FALSE(s.isRunning());
    // Read-only: no cell can be edited.
    EXPECT_FALSE(s.model().flags(s.model().index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(Viewer, AReportWithoutRowsSaysSoAndReturnsToIdle) {
    asManager(QStringLiteral("UPDATE qv.ODQ_Vendors SET ContractNumber = NULL"));
    // Runs a report with rows first, so the empty report must close an open one. Nulling every
    // ContractNumber leaves report (2, 6) with no rows.
    run(2, 1); // rows first, then none
    run(2, 6);
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("No records found for this report"));
    EXPECT_EQ(p.title, QStringLiteral("Notice..."));
    EXPECT_EQ(p.icon, ui::Icon::Information);
    EXPECT_TRUE(idle());
    EXPECT_FALSE(screen().rows().isOpen());
    EXPECT_EQ(screen().model().rowCount(), 0);
    // After an empty result the rows are closed, the model is emptied and focus goes back to the
    // tree.
    EXPECT_EQ(QApplication::focusWidget(), screen().TreeView1);
    EXPECT_FALSE(screen().isRunning());
}

TEST_F(Viewer, ARejectedStatementIsReportedAndTheNextReportStillRuns) {
    run(2, 1);
    // The statement stored on the node is swapped for one naming a table that does not exist.
    node(2, 2)->setData(0, frm_Reports_Canned::StatementRole,
                        QStringLiteral("Select Nothing FROM qv.NoSuchTable"));
    run(2, 2);
    // The failure is logged once, under RunQuery, and the screen goes back to idle.
    EXPECT_EQ(errorLocations(), QStringList({"frm_Reports_Canned.RunQuery"}));
    EXPECT_FALSE(screen().isRunning());
    EXPECT_FALSE(screen().rows().isOpen());
    EXPECT_TRUE(idle());
    run(2, 1);
    EXPECT_EQ(screen().lbl_Title->text(), QStringLiteral("4 - Vendor list"));
}

// Cell buttons on the notes columns, the currency format of costs, the
// centred days out of service, widths fitted to the content and the notes
// columns twice as wide.
TEST_F(Viewer, ColumnsGetButtonsCurrencyCentringAndFittedWidths) {
    // Each case gives a report, the one caption expected to carry a cell button, the captions
    // formatted as currency and the one centred caption. The trailing space in "Days out of
    // service " is part of that caption and must match exactly.
    const struct {
        int group, number;
        const char* button; // "" none
        QStringList currency;
        const char* centred;
    } cases[] = {
        {0, 7, "Notes", {}, ""},
        {0, 6, "ShippingNotes", {}, ""},
        {1, 7, "Notes", {}, ""},
        {0, 1, "", {"QuotedCost"}, ""},
        {1, 1, "", {"FinalCost"}, "Days out of service "},
        {1, 2, "", {"QuotedCost", "FinalCost"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(node(c.group, c.number)->text(0).toStdString());
        run(c.group, c.number);
        const ReportTableModel& m = screen().model();
        for (int col = 0; col < m.columnCount(); ++col) {
            const QString caption = m.column(col).caption;
            SCOPED_TRACE(caption.toStdString());
            const QModelIndex cell = m.index(0, col);
            // Row 0's ButtonRole must agree with the column's button flag.
            EXPECT_EQ(m.column(col).button, caption == QLatin1String(c.button));
            EXPECT_EQ(cell.data(ReportTableModel::ButtonRole).toBool(), m.column(col).button);
            EXPECT_EQ(m.column(col).currency, c.currency.contains(caption));
            EXPECT_EQ(m.column(col).centred, caption == QLatin1String(c.centred));
            if (m.column(col).centred) {
                EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            }
            // Every column is wider than row 0's text, and button columns are at least twice as
            // wide.
            const int width = screen().Grid->columnWidth(col);
            const int content =
                screen().Grid->fontMetrics().horizontalAdvance(m.displayText(0, col));
            EXPECT_GT(width, content);
            if (m.column(col).button) {
                EXPECT_GE(width, 2 * content);
            }
        }
    }
    run(1, 2);
    EXPECT_EQ(shown(QStringLiteral("QuotedCost")), QStringList({"$50.00", "$150.00"}));
    // A null FinalCost shows as an empty string, not as "$0.00".
    EXPECT_EQ(shown(QStringLiteral("FinalCost")), QStringList({"", "$180.00"}));
    EXPECT_EQ(shown(QStringLiteral("ReceiveDate")), QStringList({"12/1/2023", "2/1/2024"}));
}

// The first header click sorts descending, and every further click on any
// header reverses the direction; long text does not sort.
TEST_F(Viewer, HeaderClicksSortDescendingFirstThenAlternate) {
    run(0, 1);
    const struct {
        const char* header;
        const char* sort;
        QStringList workorders;
    } clicks[] = {
        {"Vendor", "[Vendor] DESC", {"WO-0998", "WO-0500", "WO-1001"}},
        {"Workorder", "[Workorder]", {"WO-0500", "WO-0998", "WO-1001"}},
        {"Workorder", "[Workorder] DESC", {"WO-1001", "WO-0998", "WO-0500"}},
        {"QuotedCost", "[QuotedCost]", {"WO-0500", "WO-1001", "WO-0998"}},
        {"ShipDate", "[ShipDate] DESC", {"WO-0998", "WO-1001", "WO-0500"}},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.sort);
        clickHeader(c.header);
        EXPECT_EQ(screen().rows().sort(), QString::fromLatin1(c.sort));
        EXPECT_EQ(shown(QStringLiteral("Workorder")), c.workorders);
        EXPECT_EQ(screen().Grid->currentIndex().row(), 0);
    }
    EXPECT_TRUE(errorLocations().isEmpty());

    // The last sort was DESC and the Notes click does not flip it, so Workorder sorts ascending.
    // The direction also carries over into this new run.
    run(0, 7); // a long text column: the click changes nothing, not even the direction
    clickHeader("Notes");
    EXPECT_EQ(screen().rows().sort(), QString());
    clickHeader("Workorder");
    EXPECT_EQ(screen().rows().sort(), QStringLiteral("[Workorder]"));
}

TEST_F(Viewer, AClickOnAColumnHeaderSortsThroughTheHeader) {
    run(2, 1);
    QHeaderView* header = screen().GridHeader;
    const int name = screen().model().columnOf(QStringLiteral("Name"));
    // QHeaderView::sizeHint is called on the base class, giving the caption row's height; the
    // filter cells sit below it (see the filter test), so this point lands on the caption.
    const QPoint at(header->sectionViewportPosition(name) + header->sectionSize(name) / 2,
                    header->QHeaderView::sizeHint().height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(screen().rows().sort(), QStringLiteral("[Name] DESC"));
    EXPECT_EQ(shown(QStringLiteral("Name")).first(), QStringLiteral("Zenith Metrology"));
}

TEST_F(Viewer, FilterCellsKeepRowsBeginningWithTheTypedTextsAllTogether) {
    run(0, 1);
    frm_Reports_Canned& s = screen();
    EXPECT_FALSE(filterCell("Vendor")->isVisible());
    // Switching the bar on shows the cells and moves focus to the first column's cell.
    s.cmd_Filter->click();
    EXPECT_TRUE(s.cmd_Filter->isChecked());
    EXPECT_TRUE(filterCell("Vendor")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s.GridHeader->filterCell(0));
    // The bar sits under the captions, each cell under its column.
    const int vendor = s.model().columnOf(QStringLiteral("Vendor"));
    // Each cell takes its section's position and width, below the captions.
    EXPECT_EQ(filterCell("Vendor")->x(), s.GridHeader->sectionViewportPosition(vendor));
    EXPECT_EQ(filterCell("Vendor")->width(), s.GridHeader->sectionSize(vendor));
    EXPECT_GE(filterCell("Vendor")->y(), s.GridHeader->QHeaderView::sizeHint().height());

    const struct {
        const char* column;
        const char* typed;
        const char* filter;
        QStringList workorders;
    } steps[] = {
        {"Vendor", "o", "[Vendor] LIKE 'o*'", {"WO-0998", "WO-0500"}},
        {"Workorder", "WO-05", "[Vendor] LIKE 'o*' AND [Workorder] LIKE 'WO-05*'", {"WO-0500"}},
        {"Vendor", "'b", "[Vendor] LIKE 'o''b*' AND [Workorder] LIKE 'WO-05*'", {"WO-0500"}},
        {"Workorder", "9", "[Vendor] LIKE 'o''b*' AND [Workorder] LIKE 'WO-059*'", {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.filter);
        typeFilter(step.column, step.typed);
        EXPECT_EQ(s.rows().filter(), QString::fromUtf8(step.filter));
        EXPECT_EQ(shown(QStringLiteral("Workorder")), step.workorders);
        EXPECT_EQ(QApplication::focusWidget(), filterCell(step.column));
    }
    // Blank cells take no part; case does not matter.
    filterCell("Workorder")->clear();
    filterCell("Vendor")->setText(QStringLiteral("ACME"));
    EXPECT_EQ(s.rows().filter(), QStringLiteral("[Vendor] LIKE 'ACME*'"));
    EXPECT_EQ(shown(QStringLiteral("Workorder")), QStringList({"WO-1001"}));
    filterCell("Workorder")->setText(QStringLiteral("   "));
    EXPECT_EQ(s.rows().filter(), QStringLiteral("[Vendor] LIKE 'ACME*'"));

    // Scrolled sideways, the cells move with their columns.
    QScrollBar* sideways = s.Grid->horizontalScrollBar();
    // The grid must be wider than its view; otherwise scrolling sideways proves nothing.
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    EXPECT_EQ(filterCell("Vendor")->x(), s.GridHeader->sectionViewportPosition(vendor));
    // Scrolled fully right, the Vendor cell moves off to the left with its section.
    EXPECT_LT(filterCell("Vendor")->x(), 0);

    // Switching the bar off shows every row again.
    s.cmd_Filter->click();
    // Switching the bar off also empties the cells and the filter, so all 3 rows return.
    EXPECT_FALSE(filterCell("Vendor")->isVisible());
    EXPECT_EQ(filterCell("Vendor")->text(), QString());
    EXPECT_EQ(s.rows().filter(), QString());
    EXPECT_EQ(s.model().rowCount(), 3);
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(Viewer, DateLongTextAndCurrencyColumnsRefuseFilterText) {
    // Each listed column is a date, long text or currency column. Typing "1" into its cell leaves
    // the cell empty, sets no filter and keeps every row.
    const struct {
        int group, number;
        const char* column;
    } cases[] = {
        {0, 1, "ShipDate"},    {0, 1, "QuotedCost"}, {1, 1, "FinalCost"},
        {1, 1, "ReceiveDate"}, {0, 7, "Notes"},      {0, 6, "ShippingNotes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        run(c.group, c.number);
        screen().cmd_Filter->click();
        const int rows = screen().model().rowCount();
        typeFilter(c.column, "1");
        EXPECT_EQ(filterCell(c.column)->text(), QString());
        EXPECT_EQ(screen().rows().filter(), QString());
        EXPECT_EQ(screen().model().rowCount(), rows);
    }
    // A number column takes a prefix of its digits.
    run(1, 1);
    screen().cmd_Filter->click();
    // A digit prefix works on the number column: "2" keeps only WO-0900.
    typeFilter("Days out of service ", "2");
    EXPECT_EQ(shown(QStringLiteral("Workorder")), QStringList({"WO-0900"}));
}

// A column name the sort and filter texts cannot hold (a closing bracket)
// makes both fail; each failure is reported and the report stays.
TEST_F(Viewer, ASortOrFilterTheRowsCannotApplyIsReported) {
    node(2, 1)->setData(0, frm_Reports_Canned::StatementRole,
                        QStringLiteral("Select Name 'Odd]Name', City FROM qv.ODQ_Vendors"));
    run(2, 1);
    clickHeader("Odd]Name");
    screen().cmd_Filter->click();
    typeFilter("Odd]Name", "a");
    // Both failures are logged in order, sort first, then filter. The rows stay, grid updates are
    // re-enabled and the busy state is cleared.
    EXPECT_EQ(errorLocations(), QStringList({"Sendaway.frm_Reports_Canned.Grid_HeadClick",
                                             "Sendaway.frm_Reports_Canned.Grid_FilterChange"}));
    EXPECT_EQ(screen().model().rowCount(), 4);
    EXPECT_TRUE(screen().Grid->updatesEnabled());
    EXPECT_FALSE(ui::isBusy());
    // The other columns still sort.
    clickHeader("City");
    EXPECT_EQ(screen().rows().sort(), QStringLiteral("[City]"));
}

// After a filter has cut the rows to one, a new run unchecks the button, hides the bar, clears the
// filter and shows all 4 rows.
TEST_F(Viewer, ANewRunSwitchesTheFilterOff) {
    run(2, 1);
    screen().cmd_Filter->click();
    typeFilter("Name", "z");
    ASSERT_EQ(screen().model().rowCount(), 1);
    run(2, 2);
    EXPECT_FALSE(screen().cmd_Filter->isChecked());
    EXPECT_FALSE(screen().GridHeader->isFilterBarVisible());
    EXPECT_EQ(screen().rows().filter(), QString());
    EXPECT_EQ(screen().model().rowCount(), 4);
}

TEST_F(Viewer, ClearFilterEmptiesTheCellsAndShowsEveryRow) {
    run(2, 1);
    screen().cmd_Filter->click();
    typeFilter("Name", "o");
    typeFilter("City", "d");
    ASSERT_EQ(screen().model().rowCount(), 1);
    screen().ClearFilter();
    for (int c = 0; c < screen().GridHeader->filterCount(); ++c)
        EXPECT_EQ(screen().GridHeader->filterText(c), QString());
    EXPECT_EQ(screen().rows().filter(), QString());
    EXPECT_EQ(screen().model().rowCount(), 4);
    // ClearFilter empties every cell and shows all rows, but the bar stays on for new text.
    EXPECT_TRUE(screen().cmd_Filter->isChecked()); // the bar stays for new texts
}

TEST_F(Viewer, TheNotesButtonOpensTheFullTextReadOnly) {
    // The note is passed as a bound parameter; it holds CRLF line breaks and double quotes.
    asManager(
        QStringLiteral("UPDATE qv.ODQ_WorkOrders SET Notes = ? WHERE WorkOrderNumber = 'WO-1001'"),
        {QStringLiteral("Called vendor.\r\nThey want the \"old\" probe too.")});
    QList<Seen>& seen = watchNotes();
    run(0, 7);
    pressCellButton(0, "Notes");
    run(0, 6);
    pressCellButton(0, "ShippingNotes");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].caption, QStringLiteral("Notes..."));
    // The dialog shows CRLF as a plain newline, and the text cannot be edited.
    EXPECT_EQ(seen[0].text, QStringLiteral("Called vendor.\nThey want the \"old\" probe too."));
    EXPECT_TRUE(seen[0].readOnly);
    EXPECT_EQ(seen[1].caption, QStringLiteral("Shipping Notes..."));
    EXPECT_EQ(seen[1].text, QStringLiteral("Fragile"));
    // The grid shows the notes on one line.
    run(0, 7);
    // In the grid, the line break shows as a single space.
    EXPECT_EQ(shown(QStringLiteral("Notes")),
              QStringList({"Called vendor. They want the \"old\" probe too."}));
    // A click beside the button opens nothing.
    QTableView* grid = screen().Grid;
    const QModelIndex cell = screen().model().index(0, screen().model().columnOf("Notes"));
    // A click 3 pixels in from the cell's top-left corner lies outside the button and opens no
    // dialog.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(cell).topLeft() + QPoint(3, 3));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(Viewer, ANullNoteOpensNothing) {
    QList<Seen>& seen = watchNotes();
    // The statement is replaced so that the rows are ordered by work order and include WO-0998,
    // whose note is null.
    node(0, 7)->setData(0, frm_Reports_Canned::StatementRole,
                        QStringLiteral("Select WorkOrderNumber, Notes From qv.ODQ_WorkOrders "
                                       "order by WorkOrderNumber"));
    run(0, 7);
    const QStringList workorders = shown(QStringLiteral("WorkOrderNumber"));
    // indexOf returns qsizetype, hence the cast to the int row.
    pressCellButton(int(workorders.indexOf(QStringLiteral("WO-0998"))), "Notes");
    EXPECT_TRUE(seen.isEmpty());
    pressCellButton(int(workorders.indexOf(QStringLiteral("WO-1001"))), "Notes");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, QStringLiteral("Called vendor"));
}

// Tree helpers: key() sends to TreeView1, and current() reads the current item's first column.
class TreeKeys : public Viewer {
protected:
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(screen().TreeView1, Qt::Key(k), mods);
    }
    QString current() { return screen().TreeView1->currentItem()->text(0); }
    // Checks only the first three top-level items, which are the groups these tests use.
    bool allExpanded(bool expanded) {
        for (int g = 0; g < 3; ++g)
            if (screen().TreeView1->topLevelItem(g)->isExpanded() != expanded)
                return false;
        return true;
    }
};

// Ctrl+Up collapses every group and selects the first group. Ctrl+Down expands them all, selects
// the first report and scrolls to the top, without running anything.
TEST_F(TreeKeys, CtrlUpCollapsesAllAndCtrlDownExpandsAllAndSelectsTheFirstReport) {
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(allExpanded(false));
    EXPECT_EQ(current(), QStringLiteral("What's Out"));
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(allExpanded(true));
    EXPECT_EQ(current(), QStringLiteral("1. Items out by ship date"));
    EXPECT_EQ(screen().TreeView1->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(screen().rows().isOpen());
}

// Return on a group only moves to its first report. Any key on a collapsed group does the same,
// and keypad Enter on a report runs it.
TEST_F(TreeKeys, AKeyOnAGroupMovesToItsFirstReportAndEnterOnAReportRunsIt) {
    screen().TreeView1->setCurrentItem(screen().TreeView1->topLevelItem(2));
    key(Qt::Key_Return); // on a group: only moves
    EXPECT_EQ(current(), QStringLiteral("1. Vendor list"));
    EXPECT_FALSE(screen().rows().isOpen());
    screen().TreeView1->topLevelItem(1)->setExpanded(false);
    screen().TreeView1->setCurrentItem(screen().TreeView1->topLevelItem(1));
    key(Qt::Key_X);
    EXPECT_EQ(current(), QStringLiteral("1. All external service records"));
    key(Qt::Key_Enter);
    EXPECT_EQ(screen().lbl_Title->text(), QStringLiteral("2 - All external service records"));
}

TEST_F(TreeKeys, ADoubleClickRunsAReportButOnlyOpensOrClosesAGroup) {
    QTreeWidget* tree = screen().TreeView1;
    // The first click's release plus the double click and its release make up the sequence the
    // window system sends.
    auto doubleClick = [&](QTreeWidgetItem* item) {
        // As the window system sends it: press, release, double click, release.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // Group 2 ends collapsed and no report runs.
    doubleClick(tree->topLevelItem(2));
    EXPECT_FALSE(tree->topLevelItem(2)->isExpanded());
    EXPECT_FALSE(screen().rows().isOpen());
    doubleClick(node(1, 5));
    EXPECT_EQ(screen().lbl_Title->text(), QStringLiteral("1 - Services paid by credit card"));
}

// While a report runs, neither Enter nor a double click on the tree starts
// another one.
TEST_F(TreeKeys, NothingStartsWhileAReportIsRunning) {
    QStringList sent;
    bool sawRunning = false;
    // The logger runs while the first statement is being sent. It records whether the screen is
    // running, then tries Return and a double click. The size check keeps it from acting again on
    // later statements.
    appState().gConn->setStatementLogger([&](const QString& sql) {
        sent << sql;
        if (sent.size() > 1)
            return;
        sawRunning = screen().isRunning();
        screen().TreeView1->setCurrentItem(node(2, 2));
        key(Qt::Key_Return);
        screen().TreeView1_DblClick(node(2, 3));
    });
    run(2, 1);
    EXPECT_TRUE(sawRunning);
    // Only the first statement was sent: neither attempt started a report during the run.
    EXPECT_EQ(sent.size(), 1);
    EXPECT_FALSE(screen().isRunning());
    // Afterwards the tree starts reports again.
    screen().TreeView1_DblClick(node(2, 3));
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(Viewer, ALongNoteKeepsItsColumnWidthBeforeAndAfterASort) {
    asManager(
        QStringLiteral("UPDATE qv.ODQ_WorkOrders SET Notes = ? WHERE WorkOrderNumber = 'WO-1001'"),
        {QString(600, QLatin1Char('n'))});
    run(0, 7);
    const int notes = screen().model().columnOf(QStringLiteral("Notes"));
    const int before = screen().Grid->columnWidth(notes);
    // Capped on screen: the notes viewer shows the whole text.
    EXPECT_LT(before, screen().Grid->fontMetrics().horizontalAdvance(QString(300, 'n')));
    // Sorting by Workorder, then by the column to the right of Notes, leaves the Notes width
    // unchanged.
    screen().Grid_HeadClick(screen().model().columnOf(QStringLiteral("Workorder")));
    EXPECT_EQ(screen().Grid->columnWidth(notes), before);
    screen().Grid_HeadClick(notes + 1);
    EXPECT_EQ(screen().Grid->columnWidth(notes), before);
}

TEST_F(Viewer, EscapeInAFilterCellKeepsTheScreenTheReportAndTheTyping) {
    run(0, 1);
    screen().cmd_Filter->click();
    const int vendor = screen().model().columnOf(QStringLiteral("Vendor"));
    screen().GridHeader->filterCell(vendor)->setFocus();
    // processEvents lets the focus change arrive before it is checked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), screen().GridHeader->filterCell(vendor));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("o"));
    // Escape keeps the screen open, the rows open, the typed "o" and the filter built from it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(screen().isVisible());
    EXPECT_TRUE(screen().rows().isOpen());
    EXPECT_EQ(screen().GridHeader->filterText(vendor), QStringLiteral("o"));
    EXPECT_EQ(screen().rows().filter(), QStringLiteral("[Vendor] LIKE 'o*'"));

    // Nor on the grid or the tree.
    for (QWidget* w :
         {static_cast<QWidget*>(screen().Grid), static_cast<QWidget*>(screen().TreeView1)}) {
        w->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(screen().isVisible());
    }
    EXPECT_TRUE(screen().rows().isOpen());
}

TEST_F(Viewer, ClosingTheScreenClosesTheRows) {
    run(2, 1);
    ASSERT_TRUE(screen().rows().isOpen());
    // reject closes the screen, and with it the rows; the model is emptied.
    screen().reject();
    EXPECT_FALSE(screen().rows().isOpen());
    EXPECT_EQ(screen().model().rowCount(), 0);
}

} // namespace
