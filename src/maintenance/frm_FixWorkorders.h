#pragma once

#include "platform/db/GuardedWrite.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <exception>

class FixWorkordersModel;
class QAction;
class QCalendarWidget;
class QMenu;
class QPushButton;
class QTableView;
namespace ui {
class SteppedRead;
}

// "Fix Workorders": every work order of the user's segregate, any status, in
// a grid read once. Typed edits, emptied cells, picked dates and deleted work
// orders are collected as statements and written together by "&Save".
class frm_FixWorkorders : public ui::Screen {
    Q_OBJECT

public:
    // With onlyTags, the screen shows only those work orders (to put them
    // right), else every one.
    explicit frm_FixWorkorders(QWidget* parent = nullptr, const QStringList& onlyTags = {});

    // Whether the logged-in user may correct work orders here (a level above 3).
    static bool allowed();
    ~frm_FixWorkorders() override;

    bool isDirty() const { return mDirty; }
    // The statements a save would run, in order.
    QStringList pendingStatements() const;
    const db::Recordset& rows() const { return rsWO; }
    FixWorkordersModel* model() const { return mModel; }
    // The work orders are still being read; nothing can be changed meanwhile.
    bool isReading() const;
    // Stops reading: the work orders read so far stay and can be changed.
    void StopReading();

    QTableView* Grid = nullptr;
    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    QPushButton* cmd_StopReading = nullptr; // shown while the work orders are coming
    QPushButton* cmd_History = nullptr;     // the current work order's history
    QPushButton* cmd_Reopen = nullptr;      // the current work order, closed by mistake
    QCalendarWidget* Calendar = nullptr;
    QMenu* mnuKill = nullptr;
    QAction* mnuKillRow = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Activate();
    void fitColumns();
    void rowsArrived(const db::ResultPtr& rows);
    void readEnded(std::exception_ptr failure);
    void showTitle();
    // A typed text the cell cannot take: the refusal to tell; empty when it can.
    QString refusalOf(int row, int column, const QString& text) const;
    // A date typed into a date cell; invalid when it is none.
    QDate typedDate(const QString& text) const;
    bool cellEdited(int row, int column, const QString& text);
    void Grid_ButtonClick(const QModelIndex& index);
    void Grid_HeadClick(int column);
    void Grid_KeyDown();
    void Grid_MouseDown(const QPoint& pos);
    void Calendar_KeyPress(int key);
    void mnuKillRow_Click();
    void cmd_OK_Click();
    void cmd_History_Click();
    void cmd_Reopen_Click();
    // Asks about reopening the work order on the row, and reopens it.
    void reopenRow(int row);
    // Writes every pending change in one transaction; false when nothing was
    // written (told to the user).
    bool savePending();
    void startRead();
    // Reads the work orders again, dropping every pending change.
    void reloadRows();
    // Queues a cell's change (replacing one queued for the same cell) and
    // puts the value into the grid.
    void queueCell(int row, int column, const QVariant& value, const QString& statement);
    void showDirty();
    QString tagOf(int row) const;
    QString fieldOf(int column) const;
    // How the user knows a work order: its number and its item's asset number.
    QString workOrderOf(int row) const;

    db::Recordset rsWO;
    FixWorkordersModel* mModel = nullptr;
    // A change waiting for "&Save": its statement and the values (as read) of
    // the columns it changes, which must still be stored for it to be written.
    struct Pending {
        QString wTag;
        QString field; // empty for a deleted work order
        QString statement;
        QList<db::Original> originals;
        QString workOrder;
    };

    bool mDirty = false;
    bool mSaving = false;
    bool mSortDescending = false;
    QList<Pending> mPending;
    int mPickerRow = -1;
    int mPickerColumn = -1;
    ui::SteppedRead* mRead = nullptr;
    int mQueuedSortColumn = -1; // a header clicked during the read
    QStringList mOnlyTags;
};
