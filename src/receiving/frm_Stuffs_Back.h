#pragma once

#include "CheckInWrites.h"
#include "OpenListScreen.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace receiving {
class DateInput;
class NumberInput;
} // namespace receiving

// The check-in screen "Stuff's back...": every open work order with its vendor,
// item and customer; the user picks one (or several in multi-close mode),
// types the close-out data and closes them, with or without a calibration
// record. One click is one transaction; the list is read once and afterwards
// only changed in memory, unless a click finds that another workstation
// closed one of its work orders meanwhile: then the list is read again.
class frm_Stuffs_Back : public receiving::OpenListScreen {
    Q_OBJECT

public:
    frm_Stuffs_Back(QWidget* parent = nullptr, std::function<void(bool)> lockMenu = {},
                    std::function<void()> showMetrics = {});

    // "Close && Cal" (0) and "Just Close" (1).
    void CloseWO_Cal_Click(int index);

    bool notesDirty() const { return mNotesDirty; }

    receiving::DateInput* TDBDate1 = nullptr;
    receiving::NumberInput* TDBNumber1 = nullptr;
    QLineEdit* txtFields2 = nullptr;      // CertNumber
    QLineEdit* txtFields3 = nullptr;      // CertFileName
    QPlainTextEdit* txtFields5 = nullptr; // Notes
    QToolButton* cmdGetFilename = nullptr;
    QPushButton* CloseWO_Cal[2] = {nullptr, nullptr};
    QCheckBox* chkMultiItemClose = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    bool Open_Disp_RS();
    void Open_WO();
    void AutoSizeGrid();
    void Form_Activate();
    void Grid_RowColChange();
    void Grid_HeadClick(int column);
    void PositionLineMarker();
    void cmdGetFilename_Click();
    void chkMultiItemClose_Click();
    void fieldEdited();
    void insertIntoNotes(bool withTime);

    // The click's parts.
    void closeClick(int index);
    void JustCloseWorkOrder();
    void CloseMultipleWorkorders();
    void CreateCalRecord();
    bool collectItemValues();
    void removeClosedRows(const QList<db::Recordset::Bookmark>& closed);
    void afterClick(int rememberedRow, int rememberedColumn);
    void setCloseButtons(bool enabled);
    void selectRow(int row, int column);
    void closedElsewhere(int row);
    void readListAgain();
    void noRemainingItems();

    // The receive date against the rows to close: a refusal, or empty.
    QString receiveDateRefusal(const QDate& date, const QList<int>& rows) const;
    ReceivingSql::CloseData closeData() const;
    CheckIn::Row rowAt(int row) const;
    QList<int> selectedRows() const;
    bool multiClose() const;

    std::function<void(bool)> mLockMenu;
    std::function<void()> mShowMetrics;

    bool mBinding = false;
    bool mFirstActivate = true;
    bool mSortDescending = true;
    bool mNotesDirty = false;
    bool mClosedOK = false;
    bool mCalOK = false;
    bool mClosing = false;
    // The list rows the click closes, and the one a statement found closed
    // elsewhere (-1: none).
    QList<int> mRowsToClose;
    int mClosedElsewhere = -1;
};
