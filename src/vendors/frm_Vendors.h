#pragma once

#include "VendorFields.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <exception>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vendors {
class DateBox;
class RecordsetListModel;
class StateList;
class VendorListCombo;
} // namespace vendors

// The vendor screen: every vendor of ODQ_Vendors in one row set, browsed in a
// drop-down list and shown on four tabs; vendors are added, edited and deleted
// here, and their documents, web sites and address on a map opened.
//
// States: Normal (browsing, everything locked), Add and Edit (the name box
// replaces the list, Save and Cancel replace Add and Edit). Every change typed
// goes into the row set at once; Save writes the row set to the table in one
// batch, Cancel drops what was typed.
class frm_Vendors : public ui::Screen {
    Q_OBJECT

public:
    // lockMenu, when given, is the main window's LockMenu: the screen locks the
    // main window's task menus while it is open (the main window unlocks them
    // when the screen has closed).
    explicit frm_Vendors(QWidget* parent = nullptr, std::function<void(bool)> lockMenu = {});
    ~frm_Vendors() override;

    // Above the tabs.
    QLabel* lbl_Name;
    vendors::VendorListCombo* cbo_Vendors;
    QLineEdit* txt_Name;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate; // "Save" in Add, "Update" in Edit
    QPushButton* cmdEdit;
    QPushButton* cmdCancel;
    QPushButton* cmdDelete;
    QLabel* lbl_Status;
    QTabWidget* tab_Vendors;
    QWidget* pnl_Vendor;
    QWidget* pnl_Contacts;
    QWidget* pnl_QualitySystem;
    QWidget* pnl_BlanketPO;

    // Vendor tab.
    QLineEdit* txt_Address;
    QLineEdit* txt_City;
    QLabel* lbl_State;
    vendors::StateList* lb_State; // US English
    QLineEdit* txt_State;         // other locales
    QLabel* lbl_PostalCode;
    QLineEdit* txt_PostalCode;
    QLineEdit* txt_Country;
    QLineEdit* txt_Address_2;
    QLineEdit* txt_CompanyPhone;
    QLineEdit* txt_VendorDocument;
    QToolButton* cmdGetFilename;
    QToolButton* cmd_VisitVendor;
    QLineEdit* txt_rmaHotLine;
    QPlainTextEdit* txt_VendorNotes;
    QCheckBox* chk_VendorActive;
    QCheckBox* chk_VendorApproved;
    QCheckBox* chk_VendorAccredited;
    QCheckBox* chk_OEM;
    QCheckBox* chk_RMArequired;
    QLineEdit* txt_AvgTimeGone;
    // Beside the promised turnaround: how long the vendor's returns of the
    // last two years really took (the user's segregate); read only.
    QLabel* lbl_MeasuredTurnaround;
    QLineEdit* txt_vTag; // hidden: the key
    QToolButton* cmdGoogleMap;

    // Quality System tab.
    QLineEdit* txt_Accreditator;
    QLineEdit* txt_AccreditorWebSite;
    QToolButton* cmd_Explorer_1;
    QLineEdit* txt_ScopeWebSite;
    QToolButton* cmd_Explorer_2;
    QLineEdit* txt_AuditedBy;
    vendors::DateBox* dt_AuditDate;
    vendors::DateBox* dt_AuditValidThrough;
    QPlainTextEdit* txt_QualitySystemNotes;

    // Blanket PO tab.
    QLineEdit* txt_ContractNumber;
    QLineEdit* txt_ContractContact;
    QLineEdit* txt_ContractPhone;
    vendors::DateBox* dt_ContractStart;
    vendors::DateBox* dt_ContractStop;
    QPlainTextEdit* txt_ContractNotes;

    // The control bound to a column (the contacts' boxes are reached this
    // way: "ContactName_2"); null for another column.
    QWidget* control(const QString& column) const;

    bool isAdding() const { return mAdding; }
    bool isEditing() const { return mEditing; }
    bool isLoading() const { return mLoading; }
    bool sortAscending() const { return mSortAscending; }
    const db::Recordset& recordset() const { return mRs; }

public Q_SLOTS:
    void Form_Load();
    // "Normal", "Add" or "Edit" in any case; another text does nothing.
    void SetScreenState(const QString& action);
    void LockAllControls(bool locked);

    void cmdAdd_Click();
    void AddNewVendor();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdGetFilename_Click();
    void cmd_VisitVendor_Click();
    void cmd_Explorer_1_Click();
    void cmd_Explorer_2_Click();
    void cmdGoogleMap_Click();

    void tab_Vendors_Click(int index);
    void cbo_Vendors_Click(int index);
    void cbo_Vendors_DropDown();
    void cbo_Vendors_HeadClick(int column);

    // Whether the screen may close; asks about an unsaved edit.
    bool Form_QueryUnload();
    void Form_Unload();

    // Closing (the close box) comes here; Escape has no meaning on this screen.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Binding {
        vendors::VendorField field;
        QWidget* widget;
    };

    void buildScreen();
    QWidget* buildTopArea();
    QWidget* buildVendorPanel();
    QWidget* buildContactsPanel();
    QWidget* buildQualityPanel();
    QWidget* buildBlanketPanel();
    QLabel* labelFor(const QString& column, QWidget* parent);
    QWidget* createControl(const vendors::VendorField& field, QWidget* parent);
    // The control of a column, made on a tab's panel.
    template <typename W> W* field(const char* column, QWidget* panel) {
        return static_cast<W*>(
            createControl(vendors::vendorField(QString::fromLatin1(column)), panel));
    }
    void bindControl(const vendors::VendorField& field, QWidget* widget);
    void applyPictures();
    void applyLocale();

    bool hasCurrentRow() const;
    int vendorCount() const;
    QString positionText() const;
    QString stateText() const;
    QWidget* stateControl() const;
    void showRow();
    // Counts the current vendor's returns off the window's thread and shows
    // the result on lbl_MeasuredTurnaround when it comes.
    void showMeasuredTurnaround();
    void rowMoved();
    void updateStatus();
    void selectCurrentInList();
    void refreshList();
    void writeField(const vendors::VendorField& field, QWidget* widget, const QVariant& value);
    void setFlag(QCheckBox* box, bool checked);
    bool rowChangedInEdit() const;
    bool SaveVendor();
    // Every date box takes its typed date; false after one refused its text.
    bool datesTaken();
    static bool changedElsewhere(const std::exception_ptr& failure);
    void vendorChangedElsewhere();
    QString shownName() const;
    // Reads every vendor again and shows the one of vTag (the first when it
    // is gone), dropping what was pending.
    void reloadVendors(const QString& vTag);
    bool requireFilled(QWidget* box, const QString& text, const QString& caption);
    bool requiredFieldsFilled();
    db::Recordset::Bookmark writeVendor();
    void showSavedVendor(const db::Recordset::Bookmark& saved);
    void returnToNormal();
    void openTrimmed(const QString& text);
    void placeNameList();

    void textBox_GotFocus(QWidget* box);
    void textBox_Validate();
    // The binding of a box the user types text into (line or notes box); null
    // for every other control.
    const Binding* textBoxOf(const QObject* watched) const;
    bool textBox_KeyPress(const Binding& box, QKeyEvent& key);
    bool notesBox_KeyDown(QPlainTextEdit& box, QKeyEvent& key);

    QList<Binding> mBindings;
    db::Recordset mRs;
    vendors::RecordsetListModel* mListModel;
    QWidget* mNameArea;
    std::function<void(bool)> mLockMenu;

    bool mAdding = false;
    bool mEditing = false;
    bool mLoading = false;
    bool mSortAscending = false;
    std::optional<db::Recordset::Bookmark> mRemembered;

    int mTurnaroundRead = 0; // the latest count; earlier ones are dropped
    bool mShowing = false;   // controls are being filled from the row
    bool mSyncList = false;  // the list is being set to the row
    bool mLookOnly = false;
    bool mUsEnglish = true;
    bool mActivated = false;
    bool mSaving = false; // a save is writing
};
