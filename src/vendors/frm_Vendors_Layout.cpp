/*
 * Builds the vendor screen's widgets and lays them out: a top row with the vendor picker, the
 * command buttons and a status line, then four tab pages of record fields. Each field's widget
 * comes from createControl, which picks the widget kind from the field's VendorField entry. It
 * wires the user's edits to writeField and records the widget in mBindings, which LockAllControls
 * later walks. buildScreen must run before applyPictures and applyLocale, since both reach into
 * the buttons, labels and state controls it creates. Several pairs of widgets share one grid cell,
 * and the screen states show only one of each pair at a time.
 */
#include "DateBox.h"
#include "RecordsetListModel.h"
#include "StateList.h"
#include "VendorListCombo.h"
#include "VendorPictures.h"
#include "VendorScreenShared.h"
#include "core/AppState.h"
#include "frm_Vendors.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using vendors::EntryRule;
using vendors::VendorControl;
using vendors::VendorField;
using namespace vendors::screen;

namespace {

// Makes a captioned command button. With autoDefault off, the button does not become the default
// button when it takes focus.
QPushButton* commandButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Makes an icon-only tool button whose tooltip is its only caption. Tab can reach it, but a mouse
// click does not move focus to it, and its frame stays drawn because auto-raise is off.
QToolButton* linkButton(const QString& name, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Makes a sunken horizontal line; the contacts page uses one to divide each contact block from the
// one before it.
QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// ---------------------------------------------------------------- building

QLabel* frm_Vendors::labelFor(const QString& column, QWidget* parent) {
    // Looks up the column's field description and builds its label from labelOf with the second
    // argument true. The label is named "lbl_" plus the column, so "City" becomes lbl_City.
    const VendorField& f = vendors::vendorField(column);
    auto* label = new QLabel(vendors::labelOf(f, true), parent);
    label->setObjectName(QStringLiteral("lbl_") + f.column);
    return label;
}

// Chooses the widget from f.control: Check, Date and Notes each get their own kind, and every
// other value gets a line edit. Each lambda captures f by value, so a caller may pass a temporary
// or local VendorField, such as the State copy built in buildVendorPanel. Each widget's user-edit
// signal is routed to writeField together with the field, the widget and the new value.
QWidget* frm_Vendors::createControl(const VendorField& f, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (f.control) {
    case VendorControl::Check: {
        auto* box = new QCheckBox(f.label, parent);
        // clicked is emitted on user clicks, not on setChecked, so filling the box from a record
        // does not write back.
        connect(box, &QCheckBox::clicked, this,
                [this, f, box](bool checked) { writeField(f, box, checked); });
        widget = box;
        break;
    }
    case VendorControl::Date: {
        auto* box = new vendors::DateBox(parent);
        box->setFieldName(f.label);
        connect(box, &vendors::DateBox::dateEdited, this,
                [this, f, box](const QVariant& date) { writeField(f, box, date); });
        // The date box's events also pass through this screen's eventFilter.
        box->installEventFilter(this);
        widget = box;
        break;
    }
    case VendorControl::Notes: {
        auto* box = new QPlainTextEdit(parent);
        box->setTabChangesFocus(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // textChanged also fires when the screen sets the text itself, so nothing is written while
        // mShowing is raised.
        connect(box, &QPlainTextEdit::textChanged, this, [this, f, box] {
            if (mShowing)
                return;
            QString text = box->toPlainText();
            // A plain text edit has no length limit of its own, so it is enforced here. With a
            // limit of 10, pasting 14 characters keeps the first 10.
            if (f.limit > 0 && text.size() > f.limit) {
                text.truncate(f.limit);
                // Blocks signals so that setPlainText does not run this handler again. The cursor
                // is then put back at the end, where the user was typing.
                const QSignalBlocker quiet(box);
                box->setPlainText(text);
                box->moveCursor(QTextCursor::End);
            }
            writeField(f, box, text);
        });
        box->installEventFilter(this);
        widget = box;
        break;
    }
    default: {
        auto* box = new QLineEdit(parent);
        // A limit of zero or less leaves the line edit at Qt's default maximum length.
        if (f.limit > 0)
            box->setMaxLength(f.limit);
        // Pasted text passes no typing rule; a number box still takes digits only.
        if (f.rule == EntryRule::Digits)
            box->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
        // textEdited fires only for user edits, never for setText, so loading a record does not
        // write back.
        connect(box, &QLineEdit::textEdited, this,
                [this, f, box](const QString& text) { writeField(f, box, text); });
        box->installEventFilter(this);
        widget = box;
    }
    }
    // The object name comes from the field description, so lookups by name find the control.
    widget->setObjectName(f.objectName);
    bindControl(f, widget);
    return widget;
}

// Records the field and widget pair that LockAllControls walks. A field may be bound more than
// once: State has both lb_State and txt_State, and both get locked together.
void frm_Vendors::bindControl(const VendorField& f, QWidget* widget) {
    mBindings << Binding{f, widget};
}

// The panels are assigned to the pnl_ members before the tab signal is connected. Adding the first
// tab emits currentChanged, so connecting earlier would run tab_Vendors_Click during construction.
void frm_Vendors::buildScreen() {
    auto* layout = new QVBoxLayout(this);
    // A 60-twip margin on every side of the screen.
    const int edge = Twips::toPixelsX(60);
    layout->setContentsMargins(edge, edge, edge, edge);
    layout->addWidget(buildTopArea());

    tab_Vendors = new QTabWidget(this);
    tab_Vendors->setObjectName(QStringLiteral("tab_Vendors"));
    pnl_Vendor = buildVendorPanel();
    pnl_Contacts = buildContactsPanel();
    pnl_QualitySystem = buildQualityPanel();
    pnl_BlanketPO = buildBlanketPanel();
    tab_Vendors->addTab(pnl_Vendor, QStringLiteral("&Vendor"));
    tab_Vendors->addTab(pnl_Contacts, QStringLiteral("&Contacts"));
    tab_Vendors->addTab(pnl_QualitySystem, QStringLiteral("&Quality System"));
    tab_Vendors->addTab(pnl_BlanketPO, QStringLiteral("&Blanket PO"));
    layout->addWidget(tab_Vendors, 1);
    connect(tab_Vendors, &QTabWidget::currentChanged, this, &frm_Vendors::tab_Vendors_Click);

    // The key travels with the row but is never seen.
    txt_vTag =
        static_cast<QLineEdit*>(createControl(vendors::vendorField(QStringLiteral("vTag")), this));
    txt_vTag->hide();
}

// The vendor picker and txt_Name are stacked in the same cell of mNameArea. SetScreenState shows
// the picker while browsing and the name box while adding or editing. mListModel must already
// exist when this runs.
QWidget* frm_Vendors::buildTopArea() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);

    lbl_Name = labelFor(QStringLiteral("Name"), area);
    mNameArea = new QWidget(area);
    auto* nameGrid = new QGridLayout(mNameArea);
    nameGrid->setContentsMargins(0, 0, 0, 0);
    cbo_Vendors = new vendors::VendorListCombo(mNameArea);
    cbo_Vendors->setObjectName(QStringLiteral("cbo_Vendors"));
    cbo_Vendors->setModel(mListModel);
    cbo_Vendors->installEventFilter(this);
    txt_Name = static_cast<QLineEdit*>(
        createControl(vendors::vendorField(QStringLiteral("Name")), mNameArea));
    nameGrid->addWidget(cbo_Vendors, 0, 0);
    nameGrid->addWidget(txt_Name, 0, 0);
    txt_Name->hide();
    lbl_Name->setBuddy(txt_Name);

    // currentIndexChanged also fires on changes the code makes itself, which is why
    // cbo_Vendors_Click checks mSyncList.
    connect(cbo_Vendors, &QComboBox::currentIndexChanged, this, &frm_Vendors::cbo_Vendors_Click);
    connect(cbo_Vendors, &vendors::VendorListCombo::droppingDown, this,
            &frm_Vendors::cbo_Vendors_DropDown);
    connect(cbo_Vendors, &vendors::VendorListCombo::headerClicked, this,
            &frm_Vendors::cbo_Vendors_HeadClick);

    cmdAdd = commandButton(QStringLiteral("cmdAdd"), QStringLiteral("&Add"), area);
    cmdUpdate = commandButton(QStringLiteral("cmdUpdate"), QStringLiteral("&Save"), area);
    cmdEdit = commandButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), area);
    cmdCancel = commandButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), area);
    cmdDelete = commandButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), area);
    // Save and Cancel start hidden. They share grid cells with Add and Edit further down.
    cmdUpdate->hide();
    cmdCancel->hide();
    for (QPushButton* b : {cmdAdd, cmdUpdate, cmdEdit, cmdCancel, cmdDelete}) {
        // Each button is at least 1200 twips wide.
        b->setMinimumWidth(Twips::toPixelsX(1200));
        b->setIconSize(QSize(20, 20));
        // Save stands where Add stood and Cancel where Edit stood, whichever
        // buttons the state hides: a double click on Edit must not land on
        // Update.
        QSizePolicy keepPlace = b->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keepPlace);
    }
    connect(cmdAdd, &QPushButton::clicked, this, &frm_Vendors::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frm_Vendors::cmdUpdate_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frm_Vendors::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_Vendors::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frm_Vendors::cmdDelete_Click);

    // A grey, sunken status panel whose height fits one line of text plus 6 pixels.
    lbl_Status = new QLabel(area);
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    lbl_Status->setFrameShape(QFrame::Panel);
    lbl_Status->setFrameShadow(QFrame::Sunken);
    lbl_Status->setAutoFillBackground(true);
    QPalette grey = lbl_Status->palette();
    grey.setColor(QPalette::Window, QColor(200, 200, 200));
    lbl_Status->setPalette(grey);
    lbl_Status->setMinimumHeight(lbl_Status->fontMetrics().height() + 6);
    // A long vendor name must not push the command buttons about.
    lbl_Status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    grid->addWidget(lbl_Name, 0, 0);
    grid->addWidget(mNameArea, 0, 1);
    // The empty stretching column 2 pushes the buttons to the right of the name area.
    grid->setColumnStretch(2, 1);
    grid->addWidget(cmdAdd, 0, 3);
    grid->addWidget(cmdUpdate, 0, 3);
    grid->addWidget(cmdEdit, 0, 4);
    grid->addWidget(cmdCancel, 0, 4);
    grid->addWidget(cmdDelete, 0, 5);
    // The status line fills row 1 from column 2 through column 5, under the buttons.
    grid->addWidget(lbl_Status, 1, 2, 1, 4);
    return area;
}

namespace {

// Every tab's page: named, laid out on a grid with the screen's margins.
QGridLayout* tabGrid(QWidget* panel, const QString& name) {
    // The top and left margins are twice the 60-twip edge; the right and bottom margins are the
    // edge itself.
    panel->setObjectName(name);
    auto* grid = new QGridLayout(panel);
    const int edge = Twips::toPixelsX(60);
    grid->setContentsMargins(edge * 2, edge * 2, edge, edge);
    return grid;
}

} // namespace

// Lays out the Vendor page on a seven-column grid: label, then value columns 1 to 5, then the link
// buttons in column 6. Rows 0 to 4 hold the address, location, phone and document fields, and row
// 5 holds the notes beside the flag column.
QWidget* frm_Vendors::buildVendorPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_Vendor"));

    // Address line, with the map at its right end.
    txt_Address = field<QLineEdit>("Address", panel);
    cmdGoogleMap =
        linkButton(QStringLiteral("cmdGoogleMap"), QStringLiteral("Run Google Map"), panel);
    connect(cmdGoogleMap, &QToolButton::clicked, this, &frm_Vendors::cmdGoogleMap_Click);
    grid->addWidget(labelFor(QStringLiteral("Address"), panel), 0, 0);
    grid->addWidget(txt_Address, 0, 1, 1, 5);
    grid->addWidget(cmdGoogleMap, 0, 6);

    txt_City = field<QLineEdit>("City", panel);
    lbl_State = labelFor(QStringLiteral("State"), panel);
    // The state list is not made by createControl, so its edit signal, event filter and binding
    // are set up here in the same way createControl does it.
    lb_State = new vendors::StateList(panel);
    lb_State->setObjectName(QStringLiteral("lb_State"));
    connect(lb_State, &vendors::StateList::stateEdited, this, [this](const QString& state) {
        writeField(vendors::vendorField(QStringLiteral("State")), lb_State, state);
    });
    lb_State->installEventFilter(this);
    bindControl(vendors::vendorField(QStringLiteral("State")), lb_State);
    // A copy of the State field made into a text box named txt_State. It is placed in the same
    // cell as lb_State, and applyLocale shows one of the two. Because this is a copy, the shared
    // State description keeps its own control kind.
    VendorField stateBox = vendors::vendorField(QStringLiteral("State"));
    stateBox.control = VendorControl::Text;
    stateBox.objectName = QStringLiteral("txt_State");
    txt_State = static_cast<QLineEdit*>(createControl(stateBox, panel));
    txt_State->hide();
    lbl_PostalCode = labelFor(QStringLiteral("PostalCode"), panel);
    txt_PostalCode = field<QLineEdit>("PostalCode", panel);
    grid->addWidget(labelFor(QStringLiteral("City"), panel), 1, 0);
    grid->addWidget(txt_City, 1, 1);
    grid->addWidget(lbl_State, 1, 2);
    grid->addWidget(lb_State, 1, 3);
    grid->addWidget(txt_State, 1, 3);
    grid->addWidget(lbl_PostalCode, 1, 4);
    grid->addWidget(txt_PostalCode, 1, 5);

    txt_Country = field<QLineEdit>("Country", panel);
    txt_Address_2 = field<QLineEdit>("Address_2", panel);
    grid->addWidget(labelFor(QStringLiteral("Country"), panel), 2, 0);
    grid->addWidget(txt_Country, 2, 1);
    grid->addWidget(labelFor(QStringLiteral("Address_2"), panel), 2, 2);
    grid->addWidget(txt_Address_2, 2, 3, 1, 3);

    txt_CompanyPhone = field<QLineEdit>("CompanyPhone", panel);
    txt_rmaHotLine = field<QLineEdit>("rmaHotLine", panel);
    grid->addWidget(labelFor(QStringLiteral("CompanyPhone"), panel), 3, 0);
    grid->addWidget(txt_CompanyPhone, 3, 1);
    grid->addWidget(labelFor(QStringLiteral("rmaHotLine"), panel), 3, 2);
    grid->addWidget(txt_rmaHotLine, 3, 3, 1, 3);

    txt_VendorDocument = field<QLineEdit>("VendorDocument", panel);
    cmdGetFilename =
        linkButton(QStringLiteral("cmdGetFilename"), QStringLiteral("Find vendor document"), panel);
    cmd_VisitVendor = linkButton(QStringLiteral("cmd_VisitVendor"),
                                 QStringLiteral("Open vendor document"), panel);
    connect(cmdGetFilename, &QToolButton::clicked, this, &frm_Vendors::cmdGetFilename_Click);
    connect(cmd_VisitVendor, &QToolButton::clicked, this, &frm_Vendors::cmd_VisitVendor_Click);
    auto* documentButtons = new QHBoxLayout;
    documentButtons->setSpacing(2);
    documentButtons->addWidget(cmdGetFilename);
    documentButtons->addWidget(cmd_VisitVendor);
    grid->addWidget(labelFor(QStringLiteral("VendorDocument"), panel), 4, 0);
    grid->addWidget(txt_VendorDocument, 4, 1, 1, 5);
    // The two document buttons sit side by side in column 6 with 2 pixels between them.
    grid->addLayout(documentButtons, 4, 6);

    auto* notesLabel = labelFor(QStringLiteral("VendorNotes"), panel);
    txt_VendorNotes = static_cast<QPlainTextEdit*>(
        createControl(vendors::vendorField(QStringLiteral("VendorNotes")), panel));
    grid->addWidget(notesLabel, 5, 0, Qt::AlignTop);
    // Notes take row 5 across columns 1 to 3; the flag column sits to their right in columns 4 to
    // 6.
    grid->addWidget(txt_VendorNotes, 5, 1, 1, 3);

    auto* flags = new QVBoxLayout;
    chk_VendorActive = field<QCheckBox>("VendorActive", panel);
    chk_VendorApproved = field<QCheckBox>("VendorApproved", panel);
    chk_VendorAccredited = field<QCheckBox>("VendorAccredited", panel);
    chk_OEM = field<QCheckBox>("OEM", panel);
    chk_RMArequired = field<QCheckBox>("RMArequired", panel);
    for (QCheckBox* c :
         {chk_VendorActive, chk_VendorApproved, chk_VendorAccredited, chk_OEM, chk_RMArequired})
        flags->addWidget(c);
    auto* turnaround = new QHBoxLayout;
    txt_AvgTimeGone = field<QLineEdit>("AvgTimeGone", panel);
    // Wide enough for four digits plus 12 pixels, and right-aligned like a number.
    txt_AvgTimeGone->setFixedWidth(
        txt_AvgTimeGone->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    txt_AvgTimeGone->setAlignment(Qt::AlignRight);
    auto* days = new QLabel(QStringLiteral("days"), panel);
    days->setObjectName(QStringLiteral("lbl_Days"));
    turnaround->addWidget(labelFor(QStringLiteral("AvgTimeGone"), panel));
    turnaround->addWidget(txt_AvgTimeGone);
    turnaround->addWidget(days);
    turnaround->addStretch(1);
    lbl_MeasuredTurnaround = new QLabel(panel);
    lbl_MeasuredTurnaround->setObjectName(QStringLiteral("lbl_MeasuredTurnaround"));
    lbl_MeasuredTurnaround->setWordWrap(true);
    flags->addSpacing(6);
    flags->addLayout(turnaround);
    flags->addWidget(lbl_MeasuredTurnaround);
    flags->addStretch(1);
    grid->addLayout(flags, 5, 4, 1, 3);

    // Column stretches of 3, 1 and 2 share extra width among the value columns. Row 5 takes any
    // extra height, so the notes grow.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 2);
    grid->setRowStretch(5, 1);
    return panel;
}

// Builds four identical contact blocks whose column names carry the suffixes "", "_2", "_3" and
// "_4", as in ContactName_2. Each block after the first starts with a rule. The rows work out as
// 0–1, rule 2, 3–4, rule 5, 6–7, rule 8, 9–10, so row ends at 11. That empty row takes the stretch
// and keeps the fields at the top.
QWidget* frm_Vendors::buildContactsPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_Contacts"));
    int row = 0;
    const QStringList suffixes = {QString(), QStringLiteral("_2"), QStringLiteral("_3"),
                                  QStringLiteral("_4")};
    for (const QString& suffix : suffixes) {
        if (!suffix.isEmpty())
            grid->addWidget(rule(panel), row++, 0, 1, 6);
        // Puts the label in column c and the control in column c+1, spanning span columns.
        auto add = [&](const QString& column, int r, int c, int span) {
            const VendorField& f = vendors::vendorField(column + suffix);
            grid->addWidget(labelFor(f.column, panel), r, c);
            grid->addWidget(createControl(f, panel), r, c + 1, 1, span);
        };
        add(QStringLiteral("ContactName"), row, 0, 1);
        add(QStringLiteral("ContactTitle"), row, 2, 3);
        ++row;
        add(QStringLiteral("ContactPhone"), row, 0, 1);
        add(QStringLiteral("ContactMobile"), row, 2, 1);
        add(QStringLiteral("Contact_eMail"), row, 4, 1);
        ++row;
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 3);
    grid->setRowStretch(row, 1);
    return panel;
}

// Lays out the Quality System page: accreditor, auditor and the two web sites with their open
// buttons, then the audit dates, then notes that fill the rest.
QWidget* frm_Vendors::buildQualityPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_QualitySystem"));

    txt_Accreditator = field<QLineEdit>("Accreditator", panel);
    txt_AuditedBy = field<QLineEdit>("AuditedBy", panel);
    grid->addWidget(labelFor(QStringLiteral("Accreditator"), panel), 0, 0);
    grid->addWidget(txt_Accreditator, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("AuditedBy"), panel), 0, 2);
    grid->addWidget(txt_AuditedBy, 0, 3, 1, 2);

    txt_AccreditorWebSite = field<QLineEdit>("AccreditorWebSite", panel);
    cmd_Explorer_1 = linkButton(QStringLiteral("cmd_Explorer_1"),
                                QStringLiteral("Visit Accreditor Web Site"), panel);
    connect(cmd_Explorer_1, &QToolButton::clicked, this, &frm_Vendors::cmd_Explorer_1_Click);
    grid->addWidget(labelFor(QStringLiteral("AccreditorWebSite"), panel), 1, 0);
    grid->addWidget(txt_AccreditorWebSite, 1, 1, 1, 3);
    // Left alignment keeps the button at its own size instead of stretching across column 4.
    grid->addWidget(cmd_Explorer_1, 1, 4, Qt::AlignLeft);

    txt_ScopeWebSite = field<QLineEdit>("ScopeWebSite", panel);
    cmd_Explorer_2 = linkButton(QStringLiteral("cmd_Explorer_2"),
                                QStringLiteral("Visit Accreditor Web Site"), panel);
    connect(cmd_Explorer_2, &QToolButton::clicked, this, &frm_Vendors::cmd_Explorer_2_Click);
    grid->addWidget(labelFor(QStringLiteral("ScopeWebSite"), panel), 2, 0);
    grid->addWidget(txt_ScopeWebSite, 2, 1, 1, 3);
    grid->addWidget(cmd_Explorer_2, 2, 4, Qt::AlignLeft);

    dt_AuditDate = field<vendors::DateBox>("AuditDate", panel);
    dt_AuditValidThrough = field<vendors::DateBox>("AuditValidThrough", panel);
    grid->addWidget(labelFor(QStringLiteral("AuditDate"), panel), 3, 0);
    grid->addWidget(dt_AuditDate, 3, 1, Qt::AlignLeft);
    grid->addWidget(labelFor(QStringLiteral("AuditValidThrough"), panel), 3, 2);
    grid->addWidget(dt_AuditValidThrough, 3, 3, Qt::AlignLeft);
    // Both date boxes share one fixed width: the text width of "00/00/00000" plus 36 pixels.
    const int dateWidth =
        dt_AuditDate->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 36;
    dt_AuditDate->setFixedWidth(dateWidth);
    dt_AuditValidThrough->setFixedWidth(dateWidth);

    grid->addWidget(labelFor(QStringLiteral("QualitySystemNotes"), panel), 4, 0, 1, 5);
    txt_QualitySystemNotes = field<QPlainTextEdit>("QualitySystemNotes", panel);
    // The notes span all five columns, and row 5 takes the extra height.
    grid->addWidget(txt_QualitySystemNotes, 5, 0, 1, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setRowStretch(5, 1);
    return panel;
}

// Lays out the Blanket PO page in the same way: three contract fields in one row, the start and
// stop dates, then notes across all six columns that take the extra height.
QWidget* frm_Vendors::buildBlanketPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_BlanketPO"));

    txt_ContractNumber = field<QLineEdit>("ContractNumber", panel);
    txt_ContractContact = field<QLineEdit>("ContractContact", panel);
    txt_ContractPhone = field<QLineEdit>("ContractPhone", panel);
    grid->addWidget(labelFor(QStringLiteral("ContractNumber"), panel), 0, 0);
    grid->addWidget(txt_ContractNumber, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("ContractContact"), panel), 0, 2);
    grid->addWidget(txt_ContractContact, 0, 3);
    grid->addWidget(labelFor(QStringLiteral("ContractPhone"), panel), 0, 4);
    grid->addWidget(txt_ContractPhone, 0, 5);

    dt_ContractStart = field<vendors::DateBox>("ContractStart", panel);
    dt_ContractStop = field<vendors::DateBox>("ContractStop", panel);
    const int dateWidth =
        dt_ContractStart->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 36;
    dt_ContractStart->setFixedWidth(dateWidth);
    dt_ContractStop->setFixedWidth(dateWidth);
    grid->addWidget(labelFor(QStringLiteral("ContractStart"), panel), 1, 0);
    grid->addWidget(dt_ContractStart, 1, 1, Qt::AlignLeft);
    grid->addWidget(labelFor(QStringLiteral("ContractStop"), panel), 1, 2);
    grid->addWidget(dt_ContractStop, 1, 3, Qt::AlignLeft);

    grid->addWidget(labelFor(QStringLiteral("ContractNotes"), panel), 2, 0, 1, 6);
    txt_ContractNotes = field<QPlainTextEdit>("ContractNotes", panel);
    grid->addWidget(txt_ContractNotes, 3, 0, 1, 6);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);
    grid->setRowStretch(3, 1);
    return panel;
}

// Needs the buttons from buildScreen. The find icon gets its own image for the disabled state,
// taken as a 32-pixel pixmap. It shows whenever SetScreenState disables cmdGetFilename, in normal
// mode.
void frm_Vendors::applyPictures() {
    setWindowIcon(vendors::vendorPicture(QStringLiteral("Vendor")));
    cmd_Explorer_1->setIcon(vendors::vendorPicture(QStringLiteral("Open")));
    cmd_Explorer_2->setIcon(vendors::vendorPicture(QStringLiteral("Open")));
    cmd_VisitVendor->setIcon(vendors::vendorPicture(QStringLiteral("Open")));
    QIcon find = vendors::vendorPicture(QStringLiteral("FileFind"));
    const QIcon findDisabled = vendors::vendorPicture(QStringLiteral("FindFileDisabled"));
    find.addPixmap(findDisabled.pixmap(32), QIcon::Disabled);
    cmdGetFilename->setIcon(find);
    cmdGoogleMap->setIcon(vendors::vendorPicture(QStringLiteral("Map")));
    cmdAdd->setIcon(vendors::vendorPicture(QStringLiteral("Add")));
    cmdEdit->setIcon(vendors::vendorPicture(QStringLiteral("Edit")));
    cmdDelete->setIcon(vendors::vendorPicture(QStringLiteral("Delete")));
    cmdUpdate->setIcon(vendors::vendorPicture(QStringLiteral("Save")));
    cmdCancel->setIcon(vendors::vendorPicture(QStringLiteral("Cancel")));
}

// mUsEnglish is true only when gLCID is 1033. In that case the state list is shown and the state
// text box is hidden, otherwise the reverse. The state and postal labels are retitled through
// labelOf, and the state label's buddy follows whichever control stateControl returns.
void frm_Vendors::applyLocale() {
    mUsEnglish = appState().gLCID == 1033;
    const VendorField& state = vendors::vendorField(QStringLiteral("State"));
    const VendorField& postal = vendors::vendorField(QStringLiteral("PostalCode"));
    lb_State->setVisible(mUsEnglish);
    txt_State->setVisible(!mUsEnglish);
    lbl_State->setText(vendors::labelOf(state, mUsEnglish));
    lbl_PostalCode->setText(vendors::labelOf(postal, mUsEnglish));
    lbl_State->setBuddy(stateControl());
    lbl_PostalCode->setBuddy(txt_PostalCode);
}
