#pragma once

#include "CheckInWrites.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace receiving {
class DateInput;
class NumberInput;
class OpenWorkOrderModel;
class RowMarker;
} // namespace receiving

// The check-in screen "Stuff's back...": every open work order with its vendor,
// item and customer; the user picks one (or several in multi-close mode),
// types the close-out data and closes them, with or without a calibration
// record. One click is one transaction; the list is read once and afterwards
// only changed in memory.
class frm_Stuffs_Back : public ui::Screen {
    Q_OBJECT

public:
    frm_Stuffs_Back(QWidget* parent = nullptr, std::function<void(bool)> lockMenu = {},
                    std::function<void()> showMetrics = {});
    ~frm_Stuffs_Back() override;

    // False when the screen closed itself while loading (nothing to show).
    bool isLoaded() const { return mLoaded; }

    // "Close && Cal" (0) and "Just Close" (1).
    void CloseWO_Cal_Click(int index);

    bool notesDirty() const { return mNotesDirty; }
    const db::Recordset& listRows() const { return rsDisp; }
    const db::Recordset& workOrderRows() const { return rsWO; }

    QTableView* Grid = nullptr;
    QLabel* lbl_AssetNumber = nullptr;
    receiving::DateInput* TDBDate1 = nullptr;
    receiving::NumberInput* TDBNumber1 = nullptr;
    QLineEdit* txtFields2 = nullptr;      // CertNumber
    QLineEdit* txtFields3 = nullptr;      // CertFileName
    QPlainTextEdit* txtFields5 = nullptr; // Notes
    QToolButton* cmdGetFilename = nullptr;
    QPushButton* CloseWO_Cal[2] = {nullptr, nullptr};
    QCheckBox* chkMultiItemClose = nullptr;
    receiving::RowMarker* lineMarker = nullptr;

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
    void JustCloseWorkOrder();
    void CloseMultipleWorkorders();
    void CreateCalRecord();
    bool collectItemValues();
    void removeClosedRows(bool several);
    void afterClick(int rememberedRow, int rememberedColumn);
    void flash(QPushButton* button, const QColor& colour);
    void setCloseButtons(bool enabled);
    void selectRow(int row, int column);

    ReceivingSql::CloseData closeData() const;
    CheckIn::Row currentRow() const;
    QList<int> selectedRows() const;
    bool multiClose() const;
    void moveToGridRow();

    db::Recordset rsDisp;
    db::Recordset rsWO;
    receiving::OpenWorkOrderModel* mModel = nullptr;
    std::function<void(bool)> mLockMenu;
    std::function<void()> mShowMetrics;

    bool mLoaded = false;
    bool mUnloaded = false;
    bool mBinding = false;
    bool mFirstActivate = true;
    bool mSortDescending = true;
    bool mNotesDirty = false;
    bool mClosedOK = false;
    bool mCalOK = false;
};
