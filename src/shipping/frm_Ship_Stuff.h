#pragma once

#include "ShipmentSave.h"
#include "ShippingSql.h"
#include "core/AppState.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <QDate>
#include <functional>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class ShipListModel;

namespace vendors {
class RecordsetListModel;
class VendorListCombo;
} // namespace vendors

// The check-out screen: the list of items to ship, the vendor they go to,
// references, services and accessories, and the save that turns every listed
// item into an open work order.
//
// States: ready (loading ends here), shipped (after a save: everything locked
// but Reports and Ship More) and, after a failed save, half-way (Ship stays
// disabled until the screen is closed). A shipment refused with nothing
// written (items out meanwhile, a number taken, a busy database) goes back to
// ready, so that the user can change the list and ship again.
class frm_Ship_Stuff : public ui::Screen {
    Q_OBJECT

public:
    struct MainWindow {
        // The main window's LockMenu and ShowMetrics.
        std::function<void(bool enabled)> lockMenu;
        std::function<void()> showMetrics;
        // Opens the report template screen for the shipment under a caption;
        // false when the program has none to open.
        std::function<bool(const QString& caption)> openShippingReports;
    };

    explicit frm_Ship_Stuff(QWidget* parent = nullptr, MainWindow main = {});
    ~frm_Ship_Stuff() override;

    // "Items to ship..."
    QLabel* lbl_uut;
    QLineEdit* tb_AssetNumber;
    QToolButton* cmd_Enter;
    QToolButton* cmd_AddfromList;
    QToolButton* cmd_ClearUUT;
    QLabel* lbl_List;
    QLabel* lbl_Warning;
    QTableView* Grid;
    QAction* mnuRemoveItem; // the grid's "Remove from list" (Delete)
    QCalendarWidget* Calendar;
    QTimer* Timer1;

    // "Ship to..."
    vendors::VendorListCombo* lb_Vendor;
    QLabel* lbl_TurnAround;
    QLabel* lbl_Approval; // the chosen vendor's approval, when it lapsed or ends soon
    QToolButton* cmd_GetRMA;
    QToolButton* cmd_SetBackDate;
    QToolButton* cmd_VendorNotes;
    QToolButton* cmd_VendorWEB;
    QToolButton* cmd_VendorMap;
    QToolButton* chkFilter;
    QCheckBox* chk_VendorFilter[4]; // Active, Approved, Accredited, OEM

    // "References..."
    QLineEdit* tb_WorkOrder;
    QPushButton* cmd_GetWO;
    QLineEdit* tb_POnumber;
    QPushButton* cmd_GetPO;
    QCheckBox* chkBlanket;
    QCheckBox* ck_CreditCard;

    // "Services...", "Accessories...", "Shipping Notes..."
    QRadioButton* opt_CalType[4];
    QCheckBox* chkServType[8];
    QCheckBox* ck_Accessories[2]; // Manual, Power Cord
    QLineEdit* Included_1;
    QLineEdit* Included_2;
    QLineEdit* Included_3;
    QPlainTextEdit* ShippingNotes;

    QToolButton* cmd_Reports;
    QToolButton* cmd_ShipAnother;
    QToolButton* cmd_SaveRecord;

    QMenu* mnuPopup;
    QAction* mnuSelect[4];
    QMenu* mnuPopupMaps;
    QAction* mnuVendorMAp;
    QAction* mnuDirToVendor;

    ShipListModel& shipListModel() const { return *mShipModel; }
    const db::Recordset& vendorRows() const { return rsVendors; }
    bool isShipped() const { return mShipped; }
    bool isLoading() const { return mLoading; }
    // The chosen vendor's value of a vendor-list column; null without one.
    QVariant vendorValue(const QString& column) const;
    bool vendorChosen() const;

public Q_SLOTS:
    // Vendor panel.
    void Populate_Vendors();
    void SetFilter();
    void Vendor_Change();
    void SetLabels();
    void chkFilter_Click();
    void chk_VendorFilter_Click();
    void lb_Vendor_HeadClick(int column);
    void cmd_VendorNotes_Click();
    void cmd_VendorWEB_Click();
    void cmd_VendorMap_Click();
    void mnuVendorMAp_Click();
    void mnuDirToVendor_Click();

    // Item list.
    void Init_Grid();
    void AutoSetWidth();
    QString UUT_List() const;
    void cmd_Enter_Click();
    void cmd_ClearUUT_Click();
    // Takes the current row off the list (an item that went out meanwhile).
    void mnuRemoveItem_Click();
    void Grid_ButtonClick(const QModelIndex& cell);
    void Grid_HeadClick(int column);
    void Timer1_Timer();

    // Picking items from the inventory.
    void cmd_AddfromList_Click();
    void mnuSelect_Click(int index);

    // References and the save.
    void cmd_GetWO_Click();
    void cmd_GetPO_Click();
    void chkBlanket_Click();
    void ck_CreditCard_Click();
    void cmd_GetRMA_Click();
    void cmd_SetBackDate_Click();
    void cmd_SaveRecord_Click();
    void cmd_ShipAnother_Click();
    void cmd_Reports_Click();

    // Closing: whether the screen may close (asks about unshipped items).
    bool Form_QueryUnload();
    void Form_Unload();
    // Every way of closing (the close box) comes here.
    void reject() override;

Q_SIGNALS:
    // A refusal shown on the red warning line, and for how long.
    void warningShown(const QString& text, int ms);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    QWidget* buildItemsPanel();
    QWidget* buildVendorPanel();
    QWidget* buildReferencesPanel();
    QWidget* buildServicesPanel();
    QWidget* buildAccessoriesPanel();
    QWidget* buildNotesPanel();
    QWidget* buildBigButtons();
    void applyPictures();
    void connectHandlers();
    void Form_Load();
    void Form_Activate();

    // Item list helpers.
    void showWarning(const QString& text, int ms);
    // Reads one typed asset from the segregate's inventory and lists it; true
    // when it was added.
    bool addTypedAsset(const QString& piece);
    ShipListRow newRow(const QString& asset, const QString& i4202, const QString& i4203,
                       const QString& i4206, const QString& mtag, const QDate& returnDate,
                       const QString& costCenter) const;
    QString costCenterOf(const QString& asset, const QString& mtag,
                         const QString& locationTable) const;
    // The refusal of a text typed into a cell of the list; empty when taken.
    QString cellRefusal(int column, const QString& text) const;
    bool acceptCell(int column, QVariant& value);
    void placeCalendar();
    bool Calendar_KeyPress(QKeyEvent& key);
    void selectMarker();
    double totalCost() const;
    // Commits the cell being edited, if any, as leaving the cell would; false
    // when the cell refused the typed value (the editor stays open with it).
    bool commitGridEdit();
    // Empties gShipList and the viewer's last result; Ship is off again.
    void emptyList();
    void setWidth(int column, int twips);

    // Save helpers.
    QString nextNumber(const QString& query) const;
    // Appends the rows chosen in the list viewer to the shipping list.
    void addChosenRows(const QString& chosenRows);
    void setPoLocked(bool locked);
    void shipFailed(const QString& message, std::exception_ptr error);
    // The numbers "#" proposed that still stand in their boxes.
    ShipmentSave::Proposals proposals() const;
    // Asks whether to ship with the numbers that follow the ones taken
    // meanwhile; true (and the boxes hold them) when the user agrees.
    bool takeNextNumbers(const ShipmentSave::Result& saved);
    // Tells why a shipment was refused with nothing written.
    void tellNotShipped(const ShipmentSave::Result& saved);
    // Back to the state before the Ship click: Ship usable, the timer running.
    void backToReady();
    ShippingSql::Shipment shipment() const;
    void setAllControlsEnabled(bool enabled);
    void applyRuleStates();
    void applyVendorButtons();
    // Tells on the panel whether the chosen vendor's approval holds.
    void showVendorApproval();
    void flashSaveButton(const QColor& colour);

    void setVendorFilterBox(int index, bool checked);
    int vendorRow() const;
    void openTarget(const QString& target);

    MainWindow mMain;
    db::Recordset rsVendors;
    vendors::RecordsetListModel* mVendorModel;
    ShipListModel* mShipModel;
    QString mAssetTitle;

    bool mLoading = false;
    bool mShipped = false;
    bool mSaving = false;       // a save runs: further clicks on Ship do nothing
    QString mProposedWorkOrder; // what "#" last put into the work-order box
    QString mProposedPo;        // and into the PO box
    bool mClosing = false;
    bool mInCalendar = false;
    bool mFiltering = false;    // the vendor list is being rebound: no vendor change
    bool mVendorPicked = false; // a vendor was picked in the open list
    int mLastSortCol = -1;
    bool mSortDescending = false;
};
