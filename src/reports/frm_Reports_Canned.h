#pragma once

#include "GridPrinter.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace ui {
class SteppedRead;
}

class CellButtonDelegate;
class FilterHeader;
class QFrame;
class QKeyEvent;
class QLabel;
class QPrinter;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportTableModel;

// The grid report screen: the catalogue of ready-made reports in a tree on the
// left; the chosen report's rows in a read-only grid on the right, which sorts
// by a header click, filters by typed prefixes, exports a comma-separated file
// and prints. Long notes open in the notes viewer.
class frm_Reports_Canned : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_Reports_Canned(QWidget* parent = nullptr);
    ~frm_Reports_Canned() override;

    QToolButton* cmd_PrintReport;
    QToolButton* cmd_ExportToFile;
    QToolButton* cmd_Filter; // a toggle: the filter bar is shown while it is down
    QLabel* lbl_Reports;
    QTreeWidget* TreeView1;
    QLabel* lbl_Title;
    QTableView* Grid;
    FilterHeader* GridHeader;     // Grid's column header with its filter bar
    QFrame* pic_Grey;             // the hatched box in the grid's place while no report shows
    QPushButton* cmd_StopReading; // shown while a report's rows are still coming

    // Fills the tree with the catalogue: three groups, their numbered reports
    // with their statements, all expanded, the first group selected.
    void PopulateTreeView();
    // Runs the report selected in the tree.
    void RunQuery();
    // Empties every filter cell and removes the row set's filter.
    void ClearFilter();

    // A report is being run (its rows may still be coming); the tree starts
    // none meanwhile.
    bool isRunning() const { return mRunning; }
    // The rows of the report are still being read.
    bool isReading() const;
    // Stops reading: the rows read so far stay on the screen.
    void StopReading();
    // The rows shown, and the grid's model over them.
    const db::Recordset& rows() const { return mRows; }
    ReportTableModel& model() const { return *mModel; }
    // The printer the print dialog sets up; it keeps the user's choice for the
    // next print while the screen is open.
    QPrinter& printer();
    // What a print of the grid as it stands puts on its pages: the title line in
    // proper case, " Filter: " and the filter in force, "Printed: " and today.
    GridPrinter::Page printPage() const;

    // The texts of the tree nodes (key of a group, statement of a report).
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int StatementRole = Qt::UserRole + 1;

public Q_SLOTS:
    void TreeView1_DblClick(QTreeWidgetItem* node);
    void Grid_HeadClick(int column);
    void Grid_FilterChange(int column);
    void Grid_ButtonClick(const QModelIndex& cell);
    void cmd_Filter_Click(bool down);
    void cmd_ExportToFile_Click();
    void cmd_PrintReport_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    // Key handling of the tree; true when the key was used up.
    bool TreeView1_KeyDown(QKeyEvent* key);
    bool TreeView1_KeyPress(QKeyEvent* key);

    void createControls();
    void showNothing();
    void closeRows();
    // The grid reads the row set again after a sort or filter, keeping the
    // columns' widths.
    void refreshGrid();
    void fitColumnWidths();
    // The steps of a report's read.
    void rowsArrived(const db::ResultPtr& rows);
    void showFirstRows(const db::ResultPtr& rows);
    void readEnded(std::exception_ptr failure);
    void showTitle();
    QString buildFilterText() const;
    static bool isReportNode(const QTreeWidgetItem* node);
    // Runs a step of the read now, or after the print or export under way.
    void whenNotHeld(std::function<void()> step);
    // Holds the read's steps while it lives.
    class HeldRead {
    public:
        explicit HeldRead(frm_Reports_Canned& screen);
        ~HeldRead();
        HeldRead(const HeldRead&) = delete;
        HeldRead& operator=(const HeldRead&) = delete;

    private:
        frm_Reports_Canned& mScreen;
    };

    db::Recordset mRows;
    ReportTableModel* mModel;
    CellButtonDelegate* mDelegate;
    std::unique_ptr<QPrinter> mPrinter;
    bool mRunning = false;
    bool mSortDescending = true; // the next header click sorts descending
    ui::SteppedRead* mRead;
    QString mReportCaption;     // the running report's caption, for the title line
    QString mReportSql;         // and its statement
    int mQueuedSortColumn = -1; // a header clicked during the read
    bool mWriting = false;      // a print or export is under way
    bool mHoldRead = false;
    std::vector<std::function<void()>> mHeld;
};
