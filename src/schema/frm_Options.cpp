/*
 * Runs the options dialog: four tab pages of text boxes, field lists and check boxes that show the
 * program's settings, let the user change them and write them back. The constructor builds every
 * control, then Form_Load fills the field lists, reads the stored options row into mStored and
 * presets the controls from the settings in appState. The lists must be filled before presetting,
 * because presetting selects entries in them. markChanged sets mChanged on user edits, except
 * while mPresetting is set. A save checks the field choices, writes only the changed options, each
 * guarded by its value in mStored, then copies the settings to appState and reads the row again.
 */
#include "frm_Options.h"

#include "Options.h"
#include "OptionsFieldLists.h"
#include "OptionsRecord.h"
#include "OptionsSql.h"
#include "core/AppState.h"
#include "core/ChangedElsewhere.h"
#include "core/ErrorReporting.h"
#include "core/UsStates.h"
#include "hostdb/Refusals.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OneAtATime.h"
#include "platform/ui/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Lengths of the options columns the text boxes feed.
constexpr int kPhraseLength = 64;
// Each length is the size of the options column the box is saved to, so typed text always fits:
// labels Char(32), the certificate folder Char(128), company details Char(64), and phone and FAX
// Char(22).
constexpr int kLabelLength = 32;
constexpr int kFolderLength = 128;
constexpr int kCompanyLength = 64;
constexpr int kPhoneLength = 22;

// Reads the whole options table; readStoredRow keeps only the first row.
const QString kOptionsQuery = QStringLiteral("Select * from qv.ODQ_Options");

const QString kStatusCostCenterClash =
    QStringLiteral("The field for \"Status\" cannot be the same as the field for \"Cost Center. "
                   "One of them needs to be changed.\"");

// Binds the caption to its control, so a mnemonic in the caption moves the focus there.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The entry a stored choice selects: the first that begins with its code and
// " - " (with the code alone where asked), ignoring case; -1 for none.
int storedChoiceIndex(const QComboBox& box, const QString& stored, bool codeOnly) {
    // Stored codes are five characters, as collect writes them. With the code alone, an empty
    // stored code gives an empty prefix, which matches the blank first entry. Otherwise an empty
    // code gives the prefix " - " and selects an entry only if one begins that way. A stored I4225
    // selects the first entry beginning "I4225 - ".
    const QString prefix = codeOnly ? stored.left(5) : stored.left(5) + QStringLiteral(" - ");
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

// The tab page a control stands on, so that the focus can go where the user sees it.
QWidget* pageOf(const QTabWidget& tabs, const QWidget* control) {
    // Null for a control that stands on no tab page.
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.widget(i)->isAncestorOf(control))
            return tabs.widget(i);
    return nullptr;
}

} // namespace

// The editor callback may be empty; the Cal Save Form button then does nothing.
frm_Options::frm_Options(QWidget* parent, std::function<void(QWidget*)> openSaveFormEditor)
    : ui::Screen(parent), mOpenSaveFormEditor(std::move(openSaveFormEditor)) {
    setObjectName(QStringLiteral("frm_Options"));
    setWindowTitle(QStringLiteral("Options..."));
    buildScreen();
    Form_Load();
}

// ---------------------------------------------------------------- building

QLineEdit* frm_Options::textBox(const QString& name, int maxLength) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    // The filter makes the box select all its text when it takes the focus.
    box->installEventFilter(this);
    // textEdited fires only on typing, not on setText, so filling the box never counts as a
    // change.
    connect(box, &QLineEdit::textEdited, this, &frm_Options::markChanged);
    return box;
}

QComboBox* frm_Options::fieldList(const QString& name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(22);
    // activated fires only on the user's choice, not on setCurrentIndex.
    connect(box, &QComboBox::activated, this, &frm_Options::markChanged);
    return box;
}

QCheckBox* frm_Options::checkBox(const QString& name, const QString& text) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    // clicked fires only on the user's click, not on setChecked.
    connect(box, &QCheckBox::clicked, this, &frm_Options::markChanged);
    return box;
}

void frm_Options::buildScreen() {
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // Every caption shows in full; the window widens rather than scroll them.
    TabStrip1->setUsesScrollButtons(false);
    pnl_Shipping = buildShippingPanel();
    pnl_Inventory = buildInventoryPanel();
    pnl_Calibration = buildCalibrationPanel();
    pnl_Company = buildCompanyPanel();
    TabStrip1->addTab(pnl_Shipping, QStringLiteral("&Shipping Screen"));
    TabStrip1->addTab(pnl_Inventory, QStringLiteral("&Inventory Screen"));
    TabStrip1->addTab(pnl_Calibration, QStringLiteral("&Calibration Record"));
    TabStrip1->addTab(pnl_Company, QStringLiteral("C&ompany Information"));
    // The index TabStrip1_Click receives follows the addTab order above: shipping, inventory,
    // calibration, company.
    connect(TabStrip1, &QTabWidget::currentChanged, this, &frm_Options::TabStrip1_Click);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* b : {OKButton, CancelButton})
        b->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &frm_Options::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frm_Options::CancelButton_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1, 1);
    layout->addLayout(buttons);

    // Filled after the panels are built, since the entries hold the list pointers those panels
    // create. Each entry ties a field list to its option, and only the cost-center source is
    // matched by code alone; its list also holds the location fields.
    mFieldLists = {
        {lb_CostCenterSource, &OptionsRecord::CostCenterSource, true},
        {lb_StatusField, &OptionsRecord::StatusField, false},
        {lb_CertNumberField, &OptionsRecord::CertNumberField, false},
        {lb_CertFileNameField, &OptionsRecord::CertFileNameField, false},
        {lb_VendorNameField, &OptionsRecord::VendorNameField, false},
        {lb_ShipDateField, &OptionsRecord::ShipDateField, false},
        {lb_ReceiveDateField, &OptionsRecord::ReceiveDateField, false},
        {lb_CostField, &OptionsRecord::CostField, false},
        {lb_CalCostCtrField, &OptionsRecord::CalCostCtrField, false},
        {lb_CalRMAField, &OptionsRecord::CalRMAField, false},
        {lb_CalWOField, &OptionsRecord::CalWOField, false},
        {lb_CalPOField, &OptionsRecord::CalPOField, false},
    };
}

QWidget* frm_Options::buildShippingPanel() {
    auto* panel = new QWidget(this);
    txt_CreditCardNumber = textBox(QStringLiteral("txt_CreditCardNumber"), kPhraseLength);
    lb_CostCenterSource = fieldList(QStringLiteral("lb_CostCenterSource"));
    chk_CostCenterEdit = checkBox(QStringLiteral("chk_CostCenterEdit"),
                                  QStringLiteral("User can edit Cost Center number"));
    txt_CostCenterDefault = textBox(QStringLiteral("txt_CostCenterDefault"), kPhraseLength);

    auto* left = new QVBoxLayout;
    left->addWidget(caption(QStringLiteral("Credit Card Number"), txt_CreditCardNumber, panel));
    left->addWidget(txt_CreditCardNumber);
    left->addWidget(
        caption(QStringLiteral("Field that has cost-center"), lb_CostCenterSource, panel));
    left->addWidget(lb_CostCenterSource);
    left->addWidget(chk_CostCenterEdit);
    left->addWidget(
        caption(QStringLiteral("Cost-center default value"), txt_CostCenterDefault, panel));
    left->addWidget(txt_CostCenterDefault);

    auto* calTypes = new QGroupBox(QStringLiteral("Calibration Types"), panel);
    calTypes->setObjectName(QStringLiteral("fra_CalTypes"));
    auto* calGrid = new QGridLayout(calTypes);
    mCalTypes = new QButtonGroup(this);
    // The button ids 0 to 3 are the loop indexes, so the checked id is the stored CalTypedefault.
    // Only the first button has text of its own; the others are labelled by the box beside them.
    for (int i = 0; i < 4; ++i) {
        opt_CalType[i] =
            new QRadioButton(i == 0 ? QStringLiteral("Standard") : QString(), calTypes);
        opt_CalType[i]->setObjectName(QStringLiteral("opt_CalType_%1").arg(i));
        mCalTypes->addButton(opt_CalType[i], i);
        connect(opt_CalType[i], &QRadioButton::clicked, this, &frm_Options::markChanged);
        txt_CalTypeLabel[i] =
            textBox(QStringLiteral("txt_CalTypeLabel_%1").arg(i + 1), kLabelLength);
        calGrid->addWidget(opt_CalType[i], i, 0);
        calGrid->addWidget(txt_CalTypeLabel[i], i, 1);
    }
    calGrid->setColumnStretch(1, 1);
    left->addWidget(calTypes);
    left->addStretch(1);

    auto* services = new QGroupBox(QStringLiteral("Request Services"), panel);
    services->setObjectName(QStringLiteral("fra_ServiceTypes"));
    auto* serviceGrid = new QGridLayout(services);
    // chk_ServiceType[i] is service box i + 1 for serviceBoxChecked and serviceMask.
    for (int i = 0; i < 8; ++i) {
        chk_ServiceType[i] = checkBox(QStringLiteral("chk_ServiceType_%1").arg(i + 1), QString());
        txt_ServiceTypeLabel[i] =
            textBox(QStringLiteral("txt_ServiceTypeLabel_%1").arg(i + 1), kLabelLength);
        serviceGrid->addWidget(chk_ServiceType[i], i, 0);
        serviceGrid->addWidget(txt_ServiceTypeLabel[i], i, 1);
    }
    serviceGrid->setColumnStretch(1, 1);
    serviceGrid->setRowStretch(8, 1);

    auto* layout = new QHBoxLayout(panel);
    layout->addLayout(left, 1);
    layout->addWidget(services, 1);
    return panel;
}

QWidget* frm_Options::buildInventoryPanel() {
    auto* panel = new QWidget(this);
    lb_StatusField = fieldList(QStringLiteral("lb_StatusField"));
    txt_Phrase_Out = textBox(QStringLiteral("txt_Phrase_Out"), kPhraseLength);
    txt_Phrase_In = textBox(QStringLiteral("txt_Phrase_In"), kPhraseLength);
    chk_UpdateStatusOn_Out = checkBox(QStringLiteral("chk_UpdateStatusOn_Out"),
                                      QStringLiteral("Update status on CHECK-OUT"));
    chk_UpdateStatusOn_In = checkBox(QStringLiteral("chk_UpdateStatusOn_In"),
                                     QStringLiteral("Update status on CHECK-IN"));

    auto* grid = new QGridLayout(panel);
    grid->addWidget(caption(QStringLiteral("Field to put status"), lb_StatusField, panel), 0, 0);
    grid->addWidget(lb_StatusField, 0, 1);
    grid->addWidget(caption(QStringLiteral("Check-out text"), txt_Phrase_Out, panel), 1, 0);
    grid->addWidget(txt_Phrase_Out, 1, 1);
    grid->addWidget(caption(QStringLiteral("Check-in text"), txt_Phrase_In, panel), 2, 0);
    grid->addWidget(txt_Phrase_In, 2, 1);
    grid->addWidget(chk_UpdateStatusOn_Out, 3, 1);
    grid->addWidget(chk_UpdateStatusOn_In, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return panel;
}

QWidget* frm_Options::buildCalibrationPanel() {
    auto* panel = new QWidget(this);
    const struct {
        QComboBox** box;
        const char* name;
        const char* label;
    } lists[] = {
        {&lb_VendorNameField, "lb_VendorNameField", "Field for vendor name"},
        {&lb_ShipDateField, "lb_ShipDateField", "Field for ship-date"},
        {&lb_ReceiveDateField, "lb_ReceiveDateField", "Field for receive-date"},
        {&lb_CalRMAField, "lb_CalRMAField", "Field for RMA"},
        {&lb_CalWOField, "lb_CalWOField", "Field for workorder"},
        {&lb_CalPOField, "lb_CalPOField", "Field for PO#"},
        {&lb_CostField, "lb_CostField", "Field for final cost"},
        {&lb_CalCostCtrField, "lb_CalCostCtrField", "Field for cost center"},
        {&lb_CertNumberField, "lb_CertNumberField", "Field for certificate number"},
        {&lb_CertFileNameField, "lb_CertFileNameField", "Field for certificate filename"},
    };
    auto* grid = new QGridLayout(panel);
    int row = 0;
    for (const auto& l : lists) {
        *l.box = fieldList(QString::fromLatin1(l.name));
        // Entry n goes to column n % 2, with its caption on row (n / 2) * 2 and its list just
        // below. lb_CalRMAField, entry 3, has its caption at row 2, column 1 and its list at row
        // 3, and the ten entries fill rows 0 to 9.
        const int column = row % 2;
        grid->addWidget(caption(QString::fromLatin1(l.label), *l.box, panel), (row / 2) * 2,
                        column);
        grid->addWidget(*l.box, (row / 2) * 2 + 1, column);
        ++row;
    }

    txt_CalCertDirectory = textBox(QStringLiteral("txt_CalCertDirectory"), kFolderLength);
    cmd_BrowseCertDirectory = new QToolButton(panel);
    cmd_BrowseCertDirectory->setObjectName(QStringLiteral("cmd_BrowseCertDirectory"));
    cmd_BrowseCertDirectory->setText(QStringLiteral("..."));
    cmd_BrowseCertDirectory->setToolTip(QStringLiteral("Select Cal Cert Path"));
    connect(cmd_BrowseCertDirectory, &QToolButton::clicked, this,
            &frm_Options::cmd_BrowseCertDirectory_Click);
    auto* folder = new QHBoxLayout;
    folder->addWidget(txt_CalCertDirectory, 1);
    folder->addWidget(cmd_BrowseCertDirectory);
    // The folder rows 10 and 11 span both columns below the ten lists.
    grid->addWidget(caption(QStringLiteral("Cert directory"), txt_CalCertDirectory, panel), 10, 0,
                    1, 2);
    grid->addLayout(folder, 11, 0, 1, 2);

    cmd_CustomizeSaveFields = new QPushButton(QStringLiteral("Cal Save Form"), panel);
    cmd_CustomizeSaveFields->setObjectName(QStringLiteral("cmd_CustomizeSaveFields"));
    cmd_CustomizeSaveFields->setAutoDefault(false);
    connect(cmd_CustomizeSaveFields, &QPushButton::clicked, this,
            &frm_Options::cmd_CustomizeSaveFields_Click);
    grid->addWidget(cmd_CustomizeSaveFields, 12, 0, Qt::AlignLeft);
    grid->setRowStretch(13, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget* frm_Options::buildCompanyPanel() {
    auto* panel = new QWidget(this);
    txt_UserCompany = textBox(QStringLiteral("txt_UserCompany"), kCompanyLength);
    txt_UserAddress = textBox(QStringLiteral("txt_UserAddress"), kCompanyLength);
    txt_UserAddress_2 = textBox(QStringLiteral("txt_UserAddress_2"), kCompanyLength);
    txt_UserCity = textBox(QStringLiteral("txt_UserCity"), kCompanyLength);
    lb_UserState = new QComboBox(panel);
    lb_UserState->setObjectName(QStringLiteral("lb_UserState"));
    lb_UserState->addItems(General::usStateCodes());
    // Shows no state until Preset_Options chooses one.
    lb_UserState->setCurrentIndex(-1);
    connect(lb_UserState, &QComboBox::activated, this, &frm_Options::markChanged);
    txt_UserState = textBox(QStringLiteral("txt_UserState"), kCompanyLength);
    txt_UserPostalCode = textBox(QStringLiteral("txt_UserPostalCode"), kCompanyLength);
    txt_UserCountry = textBox(QStringLiteral("txt_UserCountry"), kCompanyLength);
    txt_UserPhone = textBox(QStringLiteral("txt_UserPhone"), kPhoneLength);
    txt_UserFAX = textBox(QStringLiteral("txt_UserFAX"), kPhoneLength);
    lbl_UserState = new QLabel(panel);
    lbl_UserState->setObjectName(QStringLiteral("lbl_UserState"));

    auto* grid = new QGridLayout(panel);
    int row = 0;
    const auto add = [&](const QString& text, QLineEdit* box) {
        grid->addWidget(caption(text, box, panel), row, 0);
        grid->addWidget(box, row++, 1);
    };
    add(QStringLiteral("Company Name"), txt_UserCompany);
    add(QStringLiteral("Address"), txt_UserAddress);
    add(QStringLiteral("Address 2"), txt_UserAddress_2);
    add(QStringLiteral("City"), txt_UserCity);
    // The state list and the region box share one place; the locale shows one.
    grid->addWidget(lbl_UserState, row, 0);
    grid->addWidget(lb_UserState, row, 1, Qt::AlignLeft);
    grid->addWidget(txt_UserState, row++, 1);
    add(QStringLiteral("Postal Code"), txt_UserPostalCode);
    add(QStringLiteral("Country"), txt_UserCountry);
    add(QStringLiteral("Phone"), txt_UserPhone);
    add(QStringLiteral("FAX"), txt_UserFAX);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return panel;
}

void frm_Options::applyLocale() {
    // mUsEnglish also decides which state control Preset_Options fills and collect reads, so it
    // has to be set before either runs.
    mUsEnglish = appState().gLCID == 1033;
    lbl_UserState->setText(mUsEnglish ? QStringLiteral("State") : QStringLiteral("Region"));
    lbl_UserState->setBuddy(mUsEnglish ? static_cast<QWidget*>(lb_UserState) : txt_UserState);
    lb_UserState->setVisible(mUsEnglish);
    txt_UserState->setVisible(!mUsEnglish);
}

// ---------------------------------------------------------------- loading

void frm_Options::Form_Load() {
    // reportErrors gives false when loading failed; otherwise the busy cursor set here is cleared
    // by the first showEvent.
    mLoaded = reportErrors(QStringLiteral("frmOptions.Form_Load"), [&] {
        setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
        TabStrip1->setCurrentWidget(pnl_Shipping);
        resize(Twips::toPixels(8355, 6780));
        ui::setBusy(true);
        // The lists are filled before presetting selects entries in them, and the stored row is
        // read before any save can need it.
        PopulateListBoxes();
        readStoredRow();
        Preset_Options();
    });
    if (!mLoaded)
        ui::setBusy(false);
}

void frm_Options::showEvent(QShowEvent* event) {
    ui::Screen::showEvent(event);
    // Only the first show centres the dialog and puts the focus on the first box.
    if (mActivated)
        return;
    mActivated = true;
    General::CenterForm(*this);
    ui::setBusy(false);
    // Clears anything marked while the dialog was filling, so an unchanged dialog closes without
    // asking.
    mChanged = false;
    txt_CreditCardNumber->setFocus();
}

void frm_Options::PopulateListBoxes() {
    using namespace OptionsFieldLists;
    reportErrors(QStringLiteral("frm_Options.PopulateListBoxes"), [&] {
        const QStringList inventory = entries(inventoryFields());
        // Every list starts with a blank entry, which collect saves as an empty field code.
        for (QComboBox* box : {lb_StatusField, lb_CostCenterSource}) {
            box->addItem(QString());
            box->addItems(inventory);
        }
        const QList<QComboBox*> calibrationLists = {
            lb_VendorNameField, lb_ShipDateField,    lb_ReceiveDateField, lb_CalRMAField,
            lb_CalWOField,      lb_CalPOField,       lb_CostField,        lb_CalCostCtrField,
            lb_CertNumberField, lb_CertFileNameField};
        for (QComboBox* box : calibrationLists)
            box->addItem(QString());
        // Only the cost-center source also offers the location fields, after the inventory ones.
        lb_CostCenterSource->addItems(entries(locationFields()));
        const QStringList calibration = entries(calibrationFields());
        for (QComboBox* box : calibrationLists)
            box->addItems(calibration);
        // The extra entries go after the calibration fields, and only into the lists that take
        // them.
        lb_CertFileNameField->addItems(entries(certFileNameExtras()));
        const QStringList dates = entries(dateExtras());
        lb_ShipDateField->addItems(dates);
        lb_ReceiveDateField->addItems(dates);
        lb_CalCostCtrField->addItems(entries(costCenterExtras()));
    });
}

void frm_Options::Preset_Options() {
    mPresetting = true;
    // Presets from the settings in appState, not from mStored; writeChanges compares the new
    // settings with these same ones.
    const OptionsRecord o = OptionsRecord::fromMirror(appState());
    chk_UpdateStatusOn_Out->setChecked(o.UpdateStatusOn_Out);
    chk_UpdateStatusOn_In->setChecked(o.UpdateStatusOn_In);
    chk_CostCenterEdit->setChecked(o.CostCenterEdit);

    txt_Phrase_Out->setText(o.Phrase_Out);
    txt_Phrase_In->setText(o.Phrase_In);
    txt_CostCenterDefault->setText(o.CostCenterDefault);
    txt_CreditCardNumber->setText(o.CreditCardNumber);
    for (int i = 0; i < 4; ++i)
        txt_CalTypeLabel[i]->setText(o.CalTypeLabel[i]);
    for (int i = 0; i < 8; ++i)
        txt_ServiceTypeLabel[i]->setText(o.ServiceTypeLabel[i]);
    txt_CalCertDirectory->setText(o.CalCertDirectory);

    // Each field list selects the entry for its stored code, or none when no entry matches.
    for (const FieldList& l : mFieldLists)
        l.box->setCurrentIndex(storedChoiceIndex(*l.box, o.*l.option, l.matchCodeOnly));

    // A stored number outside 0 to 3 has no button and leaves the buttons as they were.
    if (QAbstractButton* chosen = mCalTypes->button(o.CalTypedefault))
        chosen->setChecked(true);
    for (int box = 1; box <= 8; ++box)
        chk_ServiceType[box - 1]->setChecked(
            OptionsRules::serviceBoxChecked(o.ServiceTypedefault, box));

    applyLocale();
    if (mUsEnglish) {
        // An empty state chooses none rather than the first one in the list.
        const QString state = o.UserState.trimmed();
        int index = -1;
        // Takes the first entry that begins with the stored state, ignoring case: a stored "ny"
        // selects the first entry beginning "NY".
        for (int i = 0; !state.isEmpty() && i < lb_UserState->count() && index < 0; ++i)
            if (lb_UserState->itemText(i).startsWith(state, Qt::CaseInsensitive))
                index = i;
        lb_UserState->setCurrentIndex(index);
    } else {
        txt_UserState->setText(o.UserState);
    }
    txt_UserCompany->setText(o.UserCompany);
    txt_UserAddress->setText(o.UserAddress);
    txt_UserAddress_2->setText(o.UserAddress_2);
    txt_UserCity->setText(o.UserCity);
    txt_UserPostalCode->setText(o.UserPostalCode);
    txt_UserCountry->setText(o.UserCountry);
    txt_UserPhone->setText(o.UserPhone);
    txt_UserFAX->setText(o.UserFAX);
    mPresetting = false;
}

// ---------------------------------------------------------------- editing

void frm_Options::markChanged() {
    // Nothing counts as a change while Preset_Options fills the controls.
    if (!mPresetting)
        mChanged = true;
}

bool frm_Options::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            // After the click that brought the focus has placed the cursor.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    // The event goes on to the base filter, so the box still takes the focus as usual.
    return ui::Screen::eventFilter(watched, event);
}

void frm_Options::TabStrip1_Click(int index) {
    reportErrors(QStringLiteral("frm_Options.TabStrip1_Click"), [&] {
        QWidget* const first[] = {txt_CreditCardNumber, lb_StatusField, lb_VendorNameField,
                                  txt_UserCompany};
        // first follows the tab order, so each page's first control takes the focus; an index of
        // -1, for no current tab, does nothing.
        if (index >= 0 && index < 4)
            first[index]->setFocus();
    });
}

void frm_Options::cmd_BrowseCertDirectory_Click() {
    const QString folder = ui::getExistingDirectory(QStringLiteral("Select Cal Cert Path"),
                                                    txt_CalCertDirectory->text());
    // An empty result means the user cancelled; the box keeps its text.
    if (folder.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(folder);
    // The box would cut a longer path short without a word.
    if (shown.size() > kFolderLength) {
        ui::msgBox(QStringLiteral("The folder path is longer than %1 characters and cannot be "
                                  "kept:\n\n")
                           .arg(kFolderLength) +
                       shown,
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning..."));
        return;
    }
    txt_CalCertDirectory->setText(shown);
    // setText does not emit textEdited, so the change is marked here.
    markChanged();
}

void frm_Options::cmd_CustomizeSaveFields_Click() {
    reportErrors(QStringLiteral("frm_Options.cmd_CustomizeSaveFields_Click"), [&] {
        if (mOpenSaveFormEditor)
            mOpenSaveFormEditor(this);
    });
}

// ---------------------------------------------------------------- saving

bool frm_Options::FieldConflictsExist() {
    const QString status = lb_StatusField->currentText();
    // Compares the whole entry texts, and only when a status field is chosen.
    if (!status.isEmpty() && lb_CostCenterSource->currentText() == status) {
        ui::msgBox(kStatusCostCenterClash, ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Warning"));
        return true;
    }
    // The first repeated choice found in this order ends the check: its tab page comes to the
    // front and it takes the focus. True refuses the save.
    QComboBox* const walk[] = {lb_UserState,       lb_CostCenterSource,  lb_StatusField,
                               lb_CertNumberField, lb_CertFileNameField, lb_VendorNameField,
                               lb_ShipDateField,   lb_ReceiveDateField,  lb_CostField,
                               lb_CalCostCtrField, lb_CalRMAField,       lb_CalWOField,
                               lb_CalPOField};
    QString used;
    for (QComboBox* box : walk) {
        const QString shown = box->currentText().trimmed();
        if (shown.isEmpty())
            continue;
        if (used.contains(shown)) {
            ui::msgBox(QStringLiteral("Field ") + shown +
                       QStringLiteral(" cannot be used more than once!"));
            if (QWidget* page = pageOf(*TabStrip1, box))
                TabStrip1->setCurrentWidget(page);
            box->setFocus();
            return true;
        }
        used += shown;
    }
    return false;
}

OptionsRecord frm_Options::collect() const {
    OptionsRecord o;
    o.UpdateStatusOn_Out = chk_UpdateStatusOn_Out->isChecked();
    o.UpdateStatusOn_In = chk_UpdateStatusOn_In->isChecked();
    o.CostCenterEdit = chk_CostCenterEdit->isChecked();
    o.Phrase_Out = txt_Phrase_Out->text();
    o.Phrase_In = txt_Phrase_In->text();
    o.CostCenterDefault = txt_CostCenterDefault->text();
    o.CreditCardNumber = txt_CreditCardNumber->text();
    o.CalCertDirectory = OptionsRules::withoutTrailingBackslashes(txt_CalCertDirectory->text());
    for (const FieldList& l : mFieldLists)
        o.*l.option = l.box->currentText().left(5);
    for (int i = 0; i < 4; ++i)
        o.CalTypeLabel[i] = txt_CalTypeLabel[i]->text();
    for (int i = 0; i < 8; ++i)
        o.ServiceTypeLabel[i] = txt_ServiceTypeLabel[i]->text();
    // checkedId is -1 when no button is checked, which saves 0.
    o.CalTypedefault = qMax(0, mCalTypes->checkedId());
    std::array<bool, 8> services{};
    for (int i = 0; i < 8; ++i)
        services[i] = chk_ServiceType[i]->isChecked();
    o.ServiceTypedefault = OptionsRules::serviceMask(services);
    o.UserCompany = txt_UserCompany->text();
    o.UserAddress = txt_UserAddress->text();
    o.UserAddress_2 = txt_UserAddress_2->text();
    o.UserCity = txt_UserCity->text();
    // Reads whichever state control applyLocale made visible.
    o.UserState = mUsEnglish ? lb_UserState->currentText() : txt_UserState->text();
    o.UserPostalCode = txt_UserPostalCode->text();
    o.UserCountry = txt_UserCountry->text();
    o.UserPhone = txt_UserPhone->text();
    o.UserFAX = txt_UserFAX->text();
    return o;
}

bool frm_Options::SaveOptions() {
    // A second save started while one is running returns false at once.
    const ui::OneAtATime once(mSaving);
    if (!once)
        return false;
    if (FieldConflictsExist()) {
        ui::msgBox(QStringLiteral("Conflict"));
        return false;
    }
    OKButton->setEnabled(false);
    // Turns OK back on at every way out, including an exception.
    const auto enable = qScopeGuard([&] { OKButton->setEnabled(true); });
    return reportErrors(QStringLiteral("frm_Options.OKButton_Click"), false, [&] {
        const OptionsRecord options = collect();
        // The mirror follows the row only once the database has taken it, so
        // that the program never runs on settings that are not stored.
        if (!writeChanges(options))
            return false;
        options.toMirror(appState());
        // Reads the row again so that a later save is guarded by the values just stored.
        readStoredRow();
        mChanged = false;
        return true;
    });
}

// Only the options the user changed are written, each only where it still
// holds the value read when the dialog opened: another workstation's change
// to an option is never overwritten unseen.
bool frm_Options::writeChanges(const OptionsRecord& options) {
    // shown holds the statements for the settings the dialog was preset from, and wanted holds
    // those for what it shows now. Both lists come in the same fixed order, so their statements
    // are compared by position.
    const QList<OptionsSql::OptionUpdate> shown =
        OptionsSql::OptionsUpdates(OptionsRecord::fromMirror(appState()));
    const QList<OptionsSql::OptionUpdate> wanted = OptionsSql::OptionsUpdates(options);
    try {
        db::Connection& conn = hostdb::sharedConnection();
        return General::RunOrTell(
            conn,
            [&] {
                // Only differing statements run. If just Phrase_In was edited, one update runs,
                // guarded on Phrase_In still holding its value in mStored; with no edits, nothing
                // runs.
                for (qsizetype i = 0; i < wanted.size(); ++i)
                    if (wanted[i].statement != shown.value(i).statement)
                        db::executeGuarded(conn, wanted[i].statement,
                                           {{wanted[i].column, mStored.value(wanted[i].column)}});
            },
            QStringLiteral("The options could not be saved:"),
            QStringLiteral("The stored options have not been changed."));
    } catch (const db::DbError& e) {
        // Any other database error goes on to the reportErrors in SaveOptions.
        if (!db::isChangedElsewhere(e))
            throw;
        // Either way the save fails and the dialog stays open; a reload replaces what was typed
        // with the stored options.
        if (ChangedElsewhere::offerReload(QStringLiteral("The options")))
            reloadOptions();
        return false;
    }
}

void frm_Options::readStoredRow() {
    // Keeps the first row of the options table for the guards; writeChanges looks each column up
    // in it by name.
    db::Recordset row = hostdb::sharedConnection().openRecordset(kOptionsQuery);
    row.moveFirst();
    row.detach();
    mStored = std::move(row);
}

// The options as stored now, shown afresh; what was typed is dropped.
void frm_Options::reloadOptions() {
    reportErrors(QStringLiteral("frmOptions.Form_Load"), [&] {
        // The settings in appState are refreshed first, because Preset_Options reads them; the
        // stored row is read again for the guards.
        General::Get_Options();
        readStoredRow();
        Preset_Options();
        mChanged = false;
    });
}

void frm_Options::OKButton_Click() {
    // Closes only after a successful save, and calls the base accept directly, so reject's
    // unsaved-changes prompt is not shown.
    if (SaveOptions())
        ui::Screen::accept();
}

void frm_Options::CancelButton_Click() {
    reject();
}

bool frm_Options::Form_QueryUnload() {
    // True lets the dialog close.
    if (!mChanged)
        return true;
    switch (ui::msgBox(QStringLiteral("Save changes?"), ui::Buttons::YesNoCancel, ui::Icon::Warning,
                       QStringLiteral("Warning..."))) {
    case ui::Answer::Yes:
        // Conflicting or refused choices keep the dialog open with what was typed.
        return SaveOptions();
    case ui::Answer::No:
        return true;
    // Cancel keeps the dialog open with what was typed.
    default:
        return false;
    }
}

void frm_Options::reject() {
    // CancelButton_Click comes here too, so cancelling with unsaved changes asks first.
    if (Form_QueryUnload())
        ui::Screen::reject();
}
