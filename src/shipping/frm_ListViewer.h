#pragma once

#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <QStringList>
#include <exception>

class FilterHeader;
class QPushButton;
class QTableView;
class QToolButton;
class ReportTableModel;
namespace ui {
class SteppedRead;
}

// A modal picker over the rows of gListSQL: filter by typed prefixes, sort by
// a column head, choose one row or several. The caller prepares it (caption,
// size, selection mode, button bar place) and reads gListKey and gListRow
// after it has closed; cancelling leaves both empty.
class frm_ListViewer : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_ListViewer(QWidget* parent = nullptr);
    ~frm_ListViewer() override;

    QTableView* Grid;
    FilterHeader* GridHeader;
    QWidget* ToolBar;
    QToolButton* chk_EnableFilter;
    QPushButton* cmd_OK;
    QPushButton* cmd_Cancel;
    QPushButton* cmd_StopReading; // shown while the rows are coming

    // Several rows may be chosen at once (extended selection).
    void setExtendedSelection(bool extended);
    // The button bar above the grid instead of below it.
    void setToolBarOnTop(bool top);

    const db::Recordset& rows() const { return mRows; }
    const ReportTableModel& model() const { return *mModel; }
    // The rows are still being read.
    bool isReading() const;

public Q_SLOTS:
    void cmd_OK_Click();
    void cmd_Cancel_Click();
    void chk_EnableFilter_Click(bool checked);
    void Grid_HeadClick(int column);
    void Grid_FilterChange(int column);
    void ClearFilter();
    // Stops reading: the rows read so far stay and can be chosen.
    void StopReading();

    // The close box.
    void reject() override;

protected:
    void escapePressed() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void AutoSizeGridColumns();
    void closeEmpty();
    QString extendedRowText(int row) const;
    QString singleRowText(int row) const;
    QString keyOf(int row) const;
    QString cellText(int row, int column) const;
    void rowsArrived(const db::ResultPtr& rows);
    void showFirstRows(const db::ResultPtr& rows);
    void readEnded(std::exception_ptr failure);
    void showTitle();

    db::Recordset mRows;
    ReportTableModel* mModel;
    bool mBusy = false;
    bool mSortDescending = false;
    bool mExtended = false;
    ui::SteppedRead* mRead;
    QStringList mHiddenColumns;
    QString mCaption;           // the caller's caption, before the reading count
    int mQueuedSortColumn = -1; // a header clicked during the read
};
