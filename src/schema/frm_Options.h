#pragma once

#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
struct OptionsRecord;

// The options dialog: the one row of ODQ_Options on four tabs. It starts from
// the options mirror of the application state; OK writes the row and then the
// mirror. Closing it any other way while something has been edited asks
// whether to save first.
class frm_Options : public ui::Screen {
    Q_OBJECT

public:
    // openSaveFormEditor shows the calibration save form editor modally over
    // the dialog (the editor belongs to the receiving screens, which build on
    // this one).
    explicit frm_Options(QWidget* parent = nullptr,
                         std::function<void(QWidget*)> openSaveFormEditor = {});

    // False when opening failed (told to the user): the dialog is not to be shown.
    bool isLoaded() const { return mLoaded; }
    bool isChanged() const { return mChanged; }

    QTabWidget* TabStrip1;
    QWidget* pnl_Shipping;
    QWidget* pnl_Inventory;
    QWidget* pnl_Calibration;
    QWidget* pnl_Company;

    // "&Shipping Screen"
    QLineEdit* txt_CreditCardNumber;
    QComboBox* lb_CostCenterSource;
    QCheckBox* chk_CostCenterEdit;
    QLineEdit* txt_CostCenterDefault;
    std::array<QRadioButton*, 4> opt_CalType;
    std::array<QLineEdit*, 4> txt_CalTypeLabel;
    std::array<QCheckBox*, 8> chk_ServiceType;
    std::array<QLineEdit*, 8> txt_ServiceTypeLabel;

    // "&Inventory Screen"
    QComboBox* lb_StatusField;
    QLineEdit* txt_Phrase_Out;
    QLineEdit* txt_Phrase_In;
    QCheckBox* chk_UpdateStatusOn_Out;
    QCheckBox* chk_UpdateStatusOn_In;

    // "&Calibration Record"
    QComboBox* lb_VendorNameField;
    QComboBox* lb_ShipDateField;
    QComboBox* lb_ReceiveDateField;
    QComboBox* lb_CalRMAField;
    QComboBox* lb_CalWOField;
    QComboBox* lb_CalPOField;
    QComboBox* lb_CostField;
    QComboBox* lb_CalCostCtrField;
    QComboBox* lb_CertNumberField;
    QComboBox* lb_CertFileNameField;
    QLineEdit* txt_CalCertDirectory;
    QToolButton* cmd_BrowseCertDirectory;
    QPushButton* cmd_CustomizeSaveFields;

    // "C&ompany Information"
    QLineEdit* txt_UserCompany;
    QLineEdit* txt_UserAddress;
    QLineEdit* txt_UserAddress_2;
    QLineEdit* txt_UserCity;
    QLabel* lbl_UserState;
    QComboBox* lb_UserState;  // US English
    QLineEdit* txt_UserState; // elsewhere
    QLineEdit* txt_UserPostalCode;
    QLineEdit* txt_UserCountry;
    QLineEdit* txt_UserPhone;
    QLineEdit* txt_UserFAX;

    QPushButton* OKButton;
    QPushButton* CancelButton;

public Q_SLOTS:
    void PopulateListBoxes();
    void Preset_Options();
    // True when the choices conflict, after telling the user.
    bool FieldConflictsExist();
    void OKButton_Click();
    void CancelButton_Click();
    void TabStrip1_Click(int index);
    void cmd_CustomizeSaveFields_Click();
    void cmd_BrowseCertDirectory_Click();

    // Every way of closing comes here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FieldList {
        QComboBox* box;
        QString OptionsRecord::*option;
        bool matchCodeOnly; // preset by the stored code alone
    };

    void Form_Load();
    void buildScreen();
    QWidget* buildShippingPanel();
    QWidget* buildInventoryPanel();
    QWidget* buildCalibrationPanel();
    QWidget* buildCompanyPanel();
    QLineEdit* textBox(const QString& name, int maxLength);
    QComboBox* fieldList(const QString& name);
    QCheckBox* checkBox(const QString& name, const QString& caption);
    void applyLocale();

    // Whether the dialog may close: asks first when something was edited.
    bool Form_QueryUnload();
    // Conflict check, the row and the mirror; false leaves the dialog as it is.
    bool SaveOptions();
    OptionsRecord collect() const;
    // Writes the options changed from those shown; false when nothing was
    // written (told to the user).
    bool writeChanges(const OptionsRecord& options);
    void readStoredRow();
    void reloadOptions();
    void markChanged();

    QList<FieldList> mFieldLists;
    QButtonGroup* mCalTypes;
    std::function<void(QWidget*)> mOpenSaveFormEditor;
    bool mUsEnglish = true;
    bool mLoaded = false;
    bool mActivated = false;
    bool mPresetting = false;
    bool mChanged = false;
    bool mSaving = false;
    db::Recordset mStored; // the options row as read when the dialog opened
};
