#include "frm_Vendors.h"

#include "DateBox.h"
#include "EntryRules.h"
#include "InternetCheck.h"
#include "MapService.h"
#include "RecordsetListModel.h"
#include "StateList.h"
#include "VendorListCombo.h"
#include "VendorPictures.h"
#include "core/AppError.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "core/WindowMetrics.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/SqlText.h"
#include "hostdb/TableChecks.h"
#include "hostdb/Tags.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/Twips.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using vendors::EntryRule;
using vendors::VendorControl;
using vendors::VendorField;
using vendors::VendorTab;

namespace {

const QColor kLockedColor(224, 224, 224);
const QColor kUnlockedColor(Qt::white);
const QColor kListColor(192, 255, 255);

// Width of the vendor list's columns when it drops down, in twips.
constexpr int kNameWidth = 3400;
constexpr int kUsCityWidth = 1700;
constexpr int kUsStateWidth = 200;
constexpr int kOtherCityWidth = 1500;
constexpr int kOtherStateWidth = 400;

// The host keeps colours as Windows COLORREF values: red in the low byte.
QColor fromColorRef(qint32 value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void setBackground(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
}

QPushButton* commandButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QToolButton* linkButton(const QString& name, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

bool isReturn(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

QString location(const char* handler) {
    return QStringLiteral("frm_Vendors.") + QLatin1String(handler);
}

QString prefixedLocation(const char* handler) {
    return QStringLiteral("Sendaway.frm_Vendors.") + QLatin1String(handler);
}

} // namespace

frm_Vendors::frm_Vendors(QWidget* parent, std::function<void(bool)> lockMenu)
    : QDialog(parent), mListModel(new vendors::RecordsetListModel(this)),
      mLockMenu(std::move(lockMenu)) {
    setObjectName(QStringLiteral("frm_Vendors"));
    setWindowTitle(QStringLiteral("Vendors..."));
    setSizeGripEnabled(true);
    buildScreen();
    Form_Load();
}

frm_Vendors::~frm_Vendors() {
    // The list model reads the row set; it must not outlive it.
    mListModel->setRecordset(nullptr);
}

// ---------------------------------------------------------------- building

QLabel* frm_Vendors::labelFor(const QString& column, QWidget* parent) {
    const VendorField& f = vendors::vendorField(column);
    auto* label = new QLabel(vendors::labelOf(f, true), parent);
    label->setObjectName(QStringLiteral("lbl_") + f.column);
    return label;
}

QWidget* frm_Vendors::createControl(const VendorField& f, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (f.control) {
    case VendorControl::Check: {
        auto* box = new QCheckBox(f.label, parent);
        connect(box, &QCheckBox::clicked, this,
                [this, f, box](bool checked) { writeField(f, box, checked); });
        widget = box;
        break;
    }
    case VendorControl::Date: {
        auto* box = new vendors::DateBox(parent);
        connect(box, &vendors::DateBox::dateEdited, this,
                [this, f, box](const QVariant& date) { writeField(f, box, date); });
        box->installEventFilter(this);
        widget = box;
        break;
    }
    case VendorControl::Notes: {
        auto* box = new QPlainTextEdit(parent);
        box->setTabChangesFocus(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(box, &QPlainTextEdit::textChanged, this, [this, f, box] {
            if (mShowing)
                return;
            QString text = box->toPlainText();
            if (f.limit > 0 && text.size() > f.limit) {
                text.truncate(f.limit);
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
        if (f.limit > 0)
            box->setMaxLength(f.limit);
        // Pasted text passes no typing rule; a number box still takes digits only.
        if (f.rule == EntryRule::Digits)
            box->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
        connect(box, &QLineEdit::textEdited, this,
                [this, f, box](const QString& text) { writeField(f, box, text); });
        box->installEventFilter(this);
        widget = box;
    }
    }
    widget->setObjectName(f.objectName);
    bindControl(f, widget);
    return widget;
}

void frm_Vendors::bindControl(const VendorField& f, QWidget* widget) {
    mBindings << Binding{f, widget};
}

QWidget* frm_Vendors::control(const QString& column) const {
    for (const Binding& b : mBindings)
        if (b.field.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.widget;
    return nullptr;
}

void frm_Vendors::buildScreen() {
    auto* layout = new QVBoxLayout(this);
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
    cmdUpdate->hide();
    cmdCancel->hide();
    for (QPushButton* b : {cmdAdd, cmdUpdate, cmdEdit, cmdCancel, cmdDelete}) {
        b->setMinimumWidth(Twips::toPixelsX(1200));
        b->setIconSize(QSize(20, 20));
    }
    connect(cmdAdd, &QPushButton::clicked, this, &frm_Vendors::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frm_Vendors::cmdUpdate_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frm_Vendors::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_Vendors::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frm_Vendors::cmdDelete_Click);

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
    grid->setColumnStretch(2, 1);
    grid->addWidget(cmdAdd, 0, 3);
    grid->addWidget(cmdUpdate, 0, 3);
    grid->addWidget(cmdEdit, 0, 4);
    grid->addWidget(cmdCancel, 0, 4);
    grid->addWidget(cmdDelete, 0, 5);
    grid->addWidget(lbl_Status, 1, 2, 1, 4);
    return area;
}

namespace {

// Every tab's page: named, laid out on a grid with the screen's margins.
QGridLayout* tabGrid(QWidget* panel, const QString& name) {
    panel->setObjectName(name);
    auto* grid = new QGridLayout(panel);
    const int edge = Twips::toPixelsX(60);
    grid->setContentsMargins(edge * 2, edge * 2, edge, edge);
    return grid;
}

} // namespace

QWidget* frm_Vendors::buildVendorPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_Vendor"));
    auto box = [&](const char* column) {
        return static_cast<QLineEdit*>(
            createControl(vendors::vendorField(QString::fromLatin1(column)), panel));
    };
    auto label = [&](const char* column) { return labelFor(QString::fromLatin1(column), panel); };

    // Address line, with the map at its right end.
    txt_Address = box("Address");
    cmdGoogleMap =
        linkButton(QStringLiteral("cmdGoogleMap"), QStringLiteral("Run Google Map"), panel);
    connect(cmdGoogleMap, &QToolButton::clicked, this, &frm_Vendors::cmdGoogleMap_Click);
    grid->addWidget(label("Address"), 0, 0);
    grid->addWidget(txt_Address, 0, 1, 1, 5);
    grid->addWidget(cmdGoogleMap, 0, 6);

    txt_City = box("City");
    lbl_State = label("State");
    lb_State = new vendors::StateList(panel);
    lb_State->setObjectName(QStringLiteral("lb_State"));
    connect(lb_State, &vendors::StateList::stateEdited, this, [this](const QString& state) {
        writeField(vendors::vendorField(QStringLiteral("State")), lb_State, state);
    });
    lb_State->installEventFilter(this);
    lb_State->lineEdit()->installEventFilter(this);
    bindControl(vendors::vendorField(QStringLiteral("State")), lb_State);
    VendorField stateBox = vendors::vendorField(QStringLiteral("State"));
    stateBox.control = VendorControl::Text;
    stateBox.objectName = QStringLiteral("txt_State");
    txt_State = static_cast<QLineEdit*>(createControl(stateBox, panel));
    txt_State->hide();
    lbl_PostalCode = label("PostalCode");
    txt_PostalCode = box("PostalCode");
    grid->addWidget(label("City"), 1, 0);
    grid->addWidget(txt_City, 1, 1);
    grid->addWidget(lbl_State, 1, 2);
    grid->addWidget(lb_State, 1, 3);
    grid->addWidget(txt_State, 1, 3);
    grid->addWidget(lbl_PostalCode, 1, 4);
    grid->addWidget(txt_PostalCode, 1, 5);

    txt_Country = box("Country");
    txt_Address_2 = box("Address_2");
    grid->addWidget(label("Country"), 2, 0);
    grid->addWidget(txt_Country, 2, 1);
    grid->addWidget(label("Address_2"), 2, 2);
    grid->addWidget(txt_Address_2, 2, 3, 1, 3);

    txt_CompanyPhone = box("CompanyPhone");
    txt_rmaHotLine = box("rmaHotLine");
    grid->addWidget(label("CompanyPhone"), 3, 0);
    grid->addWidget(txt_CompanyPhone, 3, 1);
    grid->addWidget(label("rmaHotLine"), 3, 2);
    grid->addWidget(txt_rmaHotLine, 3, 3, 1, 3);

    txt_VendorDocument = box("VendorDocument");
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
    grid->addWidget(label("VendorDocument"), 4, 0);
    grid->addWidget(txt_VendorDocument, 4, 1, 1, 5);
    grid->addLayout(documentButtons, 4, 6);

    auto* notesLabel = label("VendorNotes");
    txt_VendorNotes = static_cast<QPlainTextEdit*>(
        createControl(vendors::vendorField(QStringLiteral("VendorNotes")), panel));
    grid->addWidget(notesLabel, 5, 0, Qt::AlignTop);
    grid->addWidget(txt_VendorNotes, 5, 1, 1, 3);

    auto* flags = new QVBoxLayout;
    auto check = [&](const char* column) {
        return static_cast<QCheckBox*>(
            createControl(vendors::vendorField(QString::fromLatin1(column)), panel));
    };
    chk_VendorActive = check("VendorActive");
    chk_VendorApproved = check("VendorApproved");
    chk_VendorAccredited = check("VendorAccredited");
    chk_OEM = check("OEM");
    chk_RMArequired = check("RMArequired");
    for (QCheckBox* c :
         {chk_VendorActive, chk_VendorApproved, chk_VendorAccredited, chk_OEM, chk_RMArequired})
        flags->addWidget(c);
    auto* turnaround = new QHBoxLayout;
    txt_AvgTimeGone = box("AvgTimeGone");
    txt_AvgTimeGone->setFixedWidth(
        txt_AvgTimeGone->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    txt_AvgTimeGone->setAlignment(Qt::AlignRight);
    auto* days = new QLabel(QStringLiteral("days"), panel);
    days->setObjectName(QStringLiteral("lbl_Days"));
    turnaround->addWidget(label("AvgTimeGone"));
    turnaround->addWidget(txt_AvgTimeGone);
    turnaround->addWidget(days);
    turnaround->addStretch(1);
    flags->addSpacing(6);
    flags->addLayout(turnaround);
    flags->addStretch(1);
    grid->addLayout(flags, 5, 4, 1, 3);

    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 2);
    grid->setRowStretch(5, 1);
    return panel;
}

QWidget* frm_Vendors::buildContactsPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_Contacts"));
    int row = 0;
    const QStringList suffixes = {QString(), QStringLiteral("_2"), QStringLiteral("_3"),
                                  QStringLiteral("_4")};
    for (const QString& suffix : suffixes) {
        if (!suffix.isEmpty())
            grid->addWidget(rule(panel), row++, 0, 1, 6);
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

QWidget* frm_Vendors::buildQualityPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_QualitySystem"));
    auto make = [&](const char* column) {
        return createControl(vendors::vendorField(QString::fromLatin1(column)), panel);
    };
    auto label = [&](const char* column) { return labelFor(QString::fromLatin1(column), panel); };

    txt_Accreditator = static_cast<QLineEdit*>(make("Accreditator"));
    txt_AuditedBy = static_cast<QLineEdit*>(make("AuditedBy"));
    grid->addWidget(label("Accreditator"), 0, 0);
    grid->addWidget(txt_Accreditator, 0, 1);
    grid->addWidget(label("AuditedBy"), 0, 2);
    grid->addWidget(txt_AuditedBy, 0, 3, 1, 2);

    txt_AccreditorWebSite = static_cast<QLineEdit*>(make("AccreditorWebSite"));
    cmd_Explorer_1 = linkButton(QStringLiteral("cmd_Explorer_1"),
                                QStringLiteral("Visit Accreditor Web Site"), panel);
    connect(cmd_Explorer_1, &QToolButton::clicked, this, &frm_Vendors::cmd_Explorer_1_Click);
    grid->addWidget(label("AccreditorWebSite"), 1, 0);
    grid->addWidget(txt_AccreditorWebSite, 1, 1, 1, 3);
    grid->addWidget(cmd_Explorer_1, 1, 4, Qt::AlignLeft);

    txt_ScopeWebSite = static_cast<QLineEdit*>(make("ScopeWebSite"));
    cmd_Explorer_2 = linkButton(QStringLiteral("cmd_Explorer_2"),
                                QStringLiteral("Visit Accreditor Web Site"), panel);
    connect(cmd_Explorer_2, &QToolButton::clicked, this, &frm_Vendors::cmd_Explorer_2_Click);
    grid->addWidget(label("ScopeWebSite"), 2, 0);
    grid->addWidget(txt_ScopeWebSite, 2, 1, 1, 3);
    grid->addWidget(cmd_Explorer_2, 2, 4, Qt::AlignLeft);

    dt_AuditDate = static_cast<vendors::DateBox*>(make("AuditDate"));
    dt_AuditValidThrough = static_cast<vendors::DateBox*>(make("AuditValidThrough"));
    grid->addWidget(label("AuditDate"), 3, 0);
    grid->addWidget(dt_AuditDate, 3, 1, Qt::AlignLeft);
    grid->addWidget(label("AuditValidThrough"), 3, 2);
    grid->addWidget(dt_AuditValidThrough, 3, 3, Qt::AlignLeft);
    const int dateWidth =
        dt_AuditDate->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 36;
    dt_AuditDate->setFixedWidth(dateWidth);
    dt_AuditValidThrough->setFixedWidth(dateWidth);

    grid->addWidget(label("QualitySystemNotes"), 4, 0, 1, 5);
    txt_QualitySystemNotes = static_cast<QPlainTextEdit*>(make("QualitySystemNotes"));
    grid->addWidget(txt_QualitySystemNotes, 5, 0, 1, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setRowStretch(5, 1);
    return panel;
}

QWidget* frm_Vendors::buildBlanketPanel() {
    auto* panel = new QWidget;
    QGridLayout* grid = tabGrid(panel, QStringLiteral("pnl_BlanketPO"));
    auto make = [&](const char* column) {
        return createControl(vendors::vendorField(QString::fromLatin1(column)), panel);
    };
    auto label = [&](const char* column) { return labelFor(QString::fromLatin1(column), panel); };

    txt_ContractNumber = static_cast<QLineEdit*>(make("ContractNumber"));
    txt_ContractContact = static_cast<QLineEdit*>(make("ContractContact"));
    txt_ContractPhone = static_cast<QLineEdit*>(make("ContractPhone"));
    grid->addWidget(label("ContractNumber"), 0, 0);
    grid->addWidget(txt_ContractNumber, 0, 1);
    grid->addWidget(label("ContractContact"), 0, 2);
    grid->addWidget(txt_ContractContact, 0, 3);
    grid->addWidget(label("ContractPhone"), 0, 4);
    grid->addWidget(txt_ContractPhone, 0, 5);

    dt_ContractStart = static_cast<vendors::DateBox*>(make("ContractStart"));
    dt_ContractStop = static_cast<vendors::DateBox*>(make("ContractStop"));
    const int dateWidth =
        dt_ContractStart->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 36;
    dt_ContractStart->setFixedWidth(dateWidth);
    dt_ContractStop->setFixedWidth(dateWidth);
    grid->addWidget(label("ContractStart"), 1, 0);
    grid->addWidget(dt_ContractStart, 1, 1, Qt::AlignLeft);
    grid->addWidget(label("ContractStop"), 1, 2);
    grid->addWidget(dt_ContractStop, 1, 3, Qt::AlignLeft);

    grid->addWidget(label("ContractNotes"), 2, 0, 1, 6);
    txt_ContractNotes = static_cast<QPlainTextEdit*>(make("ContractNotes"));
    grid->addWidget(txt_ContractNotes, 3, 0, 1, 6);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);
    grid->setRowStretch(3, 1);
    return panel;
}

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

// ---------------------------------------------------------------- loading

void frm_Vendors::Form_Load() {
    reportErrors(location("Form_Load"), [&] {
        mLoading = true;
        ui::setBusy(true);
        lbl_Status->clear();

        mLookOnly = appState().gUserLevel == QLatin1String("0");
        if (mLookOnly) {
            cmdAdd->setEnabled(false);
            cmdEdit->setEnabled(false);
            cmdDelete->setEnabled(false);
        }

        applyPictures();
        resize(Twips::toPixels(10410, 7400));
        General::CenterForm(*this);

        mRs = hostdb::sharedConnection().openRecordset(vendors::vendorSelect());

        applyLocale();
        LockAllControls(true);
        tab_Vendors->setCurrentWidget(pnl_Vendor);

        if (!vendors::InternetConnectionExists()) {
            cmd_VisitVendor->hide();
            cmdGoogleMap->hide();
        }

        mListModel->setRecordset(&mRs);
        const int nameColumn = mListModel->columnOf(QStringLiteral("Name"));
        const int cityColumn = mListModel->columnOf(QStringLiteral("City"));
        const int stateColumn = mListModel->columnOf(QStringLiteral("State"));
        cbo_Vendors->setModelColumn(nameColumn);
        cbo_Vendors->setShownColumns({nameColumn, cityColumn, stateColumn});
        // Elsewhere the form calls the state a region; the header follows it,
        // and sorting still goes by the column itself.
        mListModel->setCaption(stateColumn,
                               mUsEnglish ? QStringLiteral("State") : QStringLiteral("Region"));

        if (vendorCount() > 0) {
            mRs.moveFirst();
            selectCurrentInList();
            showRow();
            cmdEdit->setEnabled(!mLookOnly);
            cmdDelete->setEnabled(!mLookOnly);
            lbl_Status->setText(QStringLiteral("1 of ") + QString::number(vendorCount()));
        } else {
            showRow();
        }

        if (mLockMenu)
            mLockMenu(false);
        SetScreenState(QStringLiteral("Normal"));
        QPalette cyan = cbo_Vendors->palette();
        cyan.setColor(QPalette::Base, kListColor);
        cyan.setColor(QPalette::Button, kListColor);
        cbo_Vendors->setPalette(cyan);
    });
}

void frm_Vendors::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!mActivated) {
        mActivated = true;
        mLoading = false;
        ui::setBusy(false);
    }
    placeNameList();
}

void frm_Vendors::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ignoreErrors([&] { placeNameList(); });
}

// The list reaches from its left edge to the right edge of the City box.
void frm_Vendors::placeNameList() {
    if (!txt_City->isVisible())
        return;
    if (QLayout* l = layout())
        l->activate();
    const int cityRight = txt_City->mapTo(this, QPoint(txt_City->width(), 0)).x();
    const int listLeft = mNameArea->mapTo(this, QPoint(0, 0)).x();
    if (cityRight > listLeft)
        mNameArea->setFixedWidth(cityRight - listLeft);
}

// ---------------------------------------------------------------- rows

int frm_Vendors::vendorCount() const {
    return mRs.isOpen() ? mRs.recordCount() : 0;
}

bool frm_Vendors::hasCurrentRow() const {
    return mRs.isOpen() && mRs.absolutePosition() > 0;
}

QString frm_Vendors::positionText() const {
    if (!hasCurrentRow() || vendorCount() == 0)
        return QString();
    return QString::number(mRs.absolutePosition()) + QStringLiteral(" of ") +
           QString::number(vendorCount());
}

QWidget* frm_Vendors::stateControl() const {
    return mUsEnglish ? static_cast<QWidget*>(lb_State) : static_cast<QWidget*>(txt_State);
}

QString frm_Vendors::stateText() const {
    return mUsEnglish ? lb_State->state() : txt_State->text();
}

void frm_Vendors::showRow() {
    const bool row = hasCurrentRow();
    mShowing = true;
    for (const Binding& b : mBindings) {
        const QVariant value = row ? mRs.value(b.field.column) : QVariant();
        const QString text = value.isNull() ? QString() : value.toString();
        if (auto* list = qobject_cast<vendors::StateList*>(b.widget))
            list->showState(text);
        else if (auto* date = qobject_cast<vendors::DateBox*>(b.widget))
            date->setDate(value);
        else if (auto* check = qobject_cast<QCheckBox*>(b.widget))
            check->setChecked(!value.isNull() && value.toBool());
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(b.widget))
            notes->setPlainText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(b.widget))
            edit->setText(text);
    }
    mShowing = false;
}

void frm_Vendors::selectCurrentInList() {
    mSyncList = true;
    cbo_Vendors->setCurrentIndex(hasCurrentRow() ? mRs.absolutePosition() - 1 : -1);
    mSyncList = false;
}

void frm_Vendors::refreshList() {
    mSyncList = true;
    mListModel->refresh();
    mSyncList = false;
    selectCurrentInList();
}

// What follows every move of the row set.
void frm_Vendors::rowMoved() {
    showRow();
    selectCurrentInList();
    updateStatus();
}

void frm_Vendors::updateStatus() {
    if (mAdding)
        lbl_Status->setText(QStringLiteral("Add..."));
    else if (mEditing)
        lbl_Status->setText(QStringLiteral("Edit: ") + cbo_Vendors->currentText());
    else
        lbl_Status->setText(positionText());
}

void frm_Vendors::writeField(const VendorField& field, QWidget* widget, const QVariant& value) {
    if (mShowing || !(mAdding || mEditing) || !hasCurrentRow())
        return;
    reportErrors(QStringLiteral("frm_Vendors.") + widget->objectName() + QStringLiteral("_Change"),
                 [&] {
                     const bool emptyText =
                         value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
                     mRs.setValue(field.column, emptyText ? QVariant() : value);
                 });
}

void frm_Vendors::setFlag(QCheckBox* box, bool checked) {
    box->setChecked(checked);
    for (const Binding& b : mBindings)
        if (b.widget == box)
            writeField(b.field, box, checked);
}

bool frm_Vendors::rowChangedInEdit() const {
    if (!mEditing || !hasCurrentRow())
        return false;
    return mRs.editMode() != db::Recordset::EditMode::None ||
           mRs.status() == db::Recordset::RowStatus::Modified;
}

// ---------------------------------------------------------------- states

void frm_Vendors::LockAllControls(bool locked) {
    reportErrors(location("LockAllControls"), [&] {
        const QColor back = locked ? kLockedColor : kUnlockedColor;
        for (const Binding& b : mBindings) {
            if (b.field.control == VendorControl::Hidden)
                continue;
            if (auto* list = qobject_cast<vendors::StateList*>(b.widget)) {
                list->setLocked(locked);
                setBackground(list, back);
            } else if (auto* date = qobject_cast<vendors::DateBox*>(b.widget)) {
                date->setEnabled(!locked);
                setBackground(date, back);
            } else if (auto* check = qobject_cast<QCheckBox*>(b.widget)) {
                check->setEnabled(!locked);
            } else if (auto* notes = qobject_cast<QPlainTextEdit*>(b.widget)) {
                notes->setReadOnly(locked);
                setBackground(notes, back);
            } else if (auto* edit = qobject_cast<QLineEdit*>(b.widget)) {
                edit->setReadOnly(locked);
                setBackground(edit, back);
            }
        }
    });
}

void frm_Vendors::SetScreenState(const QString& action) {
    reportErrors(location("SetScreenState"), [&] {
        const QString a = action.toLower();
        const bool normal = a == QLatin1String("normal");
        const bool adding = a == QLatin1String("add");
        const bool editing = a == QLatin1String("edit");
        if (!normal && !adding && !editing)
            return;
        const bool any = vendorCount() > 0;

        cbo_Vendors->setVisible(normal);
        txt_Name->setVisible(!normal);
        cmdAdd->setVisible(normal);
        cmdAdd->setEnabled(!mLookOnly);
        cmdEdit->setVisible(normal);
        cmdDelete->setVisible(normal);
        cmdEdit->setEnabled(normal && any && !mLookOnly);
        cmdDelete->setEnabled(normal && any && !mLookOnly);
        cmdUpdate->setVisible(!normal);
        cmdUpdate->setText(adding ? QStringLiteral("Save") : QStringLiteral("Update"));
        cmdUpdate->setEnabled(false);
        cmdCancel->setVisible(!normal);
        cmdCancel->setEnabled(!normal);
        cmdGetFilename->setEnabled(!normal);
        const QList<QCheckBox*> flags = {chk_VendorActive, chk_VendorApproved, chk_VendorAccredited,
                                         chk_OEM, chk_RMArequired};
        for (QCheckBox* flag : flags)
            flag->setEnabled(!normal);

        if (normal) {
            lb_State->setLocked(true);
            txt_State->setReadOnly(true);
            if (!any) {
                mShowing = true;
                for (QCheckBox* flag : flags)
                    flag->setChecked(false);
                mShowing = false;
            }
            tab_Vendors->setCurrentWidget(pnl_Vendor);
        } else {
            const QColor required = fromColorRef(appState().gRequiredColor);
            lb_State->setLocked(false);
            txt_State->setReadOnly(false);
            setBackground(stateControl(), required);
            for (QWidget* box :
                 {static_cast<QWidget*>(txt_Name), static_cast<QWidget*>(txt_Address),
                  static_cast<QWidget*>(txt_City), static_cast<QWidget*>(txt_PostalCode)})
                setBackground(box, required);
            if (adding) {
                setFlag(chk_VendorActive, true);
                for (QCheckBox* flag :
                     {chk_VendorApproved, chk_VendorAccredited, chk_OEM, chk_RMArequired})
                    setFlag(flag, false);
            } else {
                txt_Name->setFocus();
            }
        }
        updateStatus();
    });
}

// ---------------------------------------------------------------- commands

void frm_Vendors::cmdAdd_Click() {
    reportErrors(prefixedLocation("cmdAdd_Click"), [&] { AddNewVendor(); });
}

void frm_Vendors::AddNewVendor() {
    reportErrors(prefixedLocation("AddNewVendor"), [&] {
        mAdding = true;
        mEditing = false;
        mRemembered.reset();
        if (hasCurrentRow())
            mRemembered = mRs.bookmark();
        mRs.addNew();
        showRow();
        LockAllControls(false);
        tab_Vendors->setCurrentWidget(pnl_Vendor);
        const QString tag = General::CreateGUID();
        txt_vTag->setText(tag);
        writeField(vendors::vendorField(QStringLiteral("vTag")), txt_vTag, tag);
        SetScreenState(QStringLiteral("Add"));
    });
}

void frm_Vendors::cmdEdit_Click() {
    reportErrors(location("cmdEdit_Click"), [&] {
        if (!hasCurrentRow())
            return;
        mAdding = false;
        mEditing = true;
        lbl_Status->setText(QStringLiteral("Edit: ") + cbo_Vendors->currentText());
        LockAllControls(false);
        SetScreenState(QStringLiteral("Edit"));
    });
}

void frm_Vendors::cmdUpdate_Click() {
    SaveVendor();
}

bool frm_Vendors::requireFilled(QWidget* box, const QString& text, const QString& caption) {
    if (!text.trimmed().isEmpty())
        return true;
    tab_Vendors->setCurrentWidget(pnl_Vendor);
    box->setFocus();
    ui::msgBox(QStringLiteral("Complete required ") + caption, ui::Buttons::Ok, ui::Icon::Error,
               QStringLiteral("Notice..."));
    return false;
}

bool frm_Vendors::SaveVendor() {
    if (!(mAdding || mEditing) || !hasCurrentRow())
        return false;
    if (!requireFilled(txt_Name, txt_Name->text(), lbl_Name->text()) ||
        !requireFilled(txt_Address, txt_Address->text(),
                       vendors::vendorField(QStringLiteral("Address")).label) ||
        !requireFilled(txt_City, txt_City->text(),
                       vendors::vendorField(QStringLiteral("City")).label) ||
        !requireFilled(txt_PostalCode, txt_PostalCode->text(), lbl_PostalCode->text()) ||
        !requireFilled(stateControl(), stateText(), lbl_State->text()))
        return false;

    try {
        const db::Recordset::Bookmark saved = mRs.bookmark();
        mRs.updateBatch();
        mRs.setSort(QStringLiteral("Name ASC"));
        mRs.moveFirst();
        // The saved row itself, even where another vendor has the same name.
        if (mRs.hasBookmark(saved))
            mRs.setBookmark(saved);
        mAdding = false;
        mEditing = false;
        refreshList();
        LockAllControls(true);
        SetScreenState(QStringLiteral("Normal"));
        LockAllControls(true);
        rowMoved();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        ui::msgBox(errorInfo(std::current_exception()).description, ui::Buttons::Ok);
        return false;
    }
    return true;
}

void frm_Vendors::cmdCancel_Click() {
    reportErrors(location("cmdCancel_Click"), [&] {
        const bool wasAdding = mAdding;
        std::optional<db::Recordset::Bookmark> edited;
        if (!wasAdding && hasCurrentRow())
            edited = mRs.bookmark();
        mAdding = false;
        mEditing = false;
        if (mRs.isOpen() && vendorCount() > 0) {
            mRs.cancelBatch();
            // After Add the vendor that was shown before it comes back; after
            // Edit the vendor that was being edited stays.
            const std::optional<db::Recordset::Bookmark> back = wasAdding ? mRemembered : edited;
            if (back && mRs.hasBookmark(*back))
                mRs.setBookmark(*back);
            else
                mRs.moveFirst();
        }
        refreshList();
        LockAllControls(true);
        SetScreenState(QStringLiteral("Normal"));
        rowMoved();
    });
}

void frm_Vendors::cmdDelete_Click() {
    reportErrors(prefixedLocation("cmdDelete_Click"), [&] {
        if (!hasCurrentRow())
            return;
        const QString tag = mRs.value(QStringLiteral("vTag")).toString();
        const QString name = txt_Name->text();
        if (General::TableHasRecords(QStringLiteral("QV.ODQ_WorkOrders"),
                                     QStringLiteral("vTag = '") + General::SQLSafe(tag) +
                                         QStringLiteral("'"))) {
            ui::msgBox(QStringLiteral("This vendor cannot be deleted.\r\n") + name +
                           QStringLiteral(" is referenced in either open or closed work order "
                                          "records.\r\nSuggest that the vendor state be set to "
                                          "inactive."),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Notice"));
            return;
        }
        if (ui::msgBox(QStringLiteral("Really delete Vendor '") + name + QStringLiteral("'?"),
                       ui::Buttons::OkCancel, ui::Icon::Warning, QStringLiteral("Warning"),
                       ui::Answer::Cancel) != ui::Answer::Ok)
            return;

        const db::Recordset::Bookmark doomed = mRs.bookmark();
        mRs.deleteCurrent();
        try {
            mRs.updateBatch();
        } catch (...) {
            // The vendor is still in the table, so it stays on the screen.
            mRs.cancelBatch();
            if (mRs.hasBookmark(doomed))
                mRs.setBookmark(doomed);
            rowMoved();
            throw;
        }
        mRs.moveFirst();
        refreshList();
        if (vendorCount() == 0)
            cbo_Vendors->setCurrentIndex(-1);
        LockAllControls(true);
        SetScreenState(QStringLiteral("Normal"));
        rowMoved();
    });
}

// ---------------------------------------------------------------- links

void frm_Vendors::cmdGetFilename_Click() {
    reportErrors(location("cmdGetFilename_Click"), [&] {
        const QString current = txt_VendorDocument->text();
        const QString start =
            current.trimmed().isEmpty() ? QCoreApplication::applicationDirPath() : current;
        const QString picked = ui::getOpenFileName(
            QStringLiteral("Select vendor document"), start,
            QStringLiteral("All Files (*);;DOC Files(*.doc);;Excel Files (*.xls);;"
                           "PDF Files (*.pdf)"));
        if (picked.isEmpty())
            return;
        txt_VendorDocument->setText(picked);
        writeField(vendors::vendorField(QStringLiteral("VendorDocument")), txt_VendorDocument,
                   picked);
    });
}

void frm_Vendors::openTrimmed(const QString& text) {
    const QString target = text.trimmed();
    if (!target.isEmpty())
        ui::shellOpen(target);
}

void frm_Vendors::cmd_VisitVendor_Click() {
    reportErrors(prefixedLocation("cmd_VisitVendor_Click"),
                 [&] { openTrimmed(txt_VendorDocument->text()); });
}

void frm_Vendors::cmd_Explorer_1_Click() {
    reportErrors(prefixedLocation("cmd_Explorer_1_Click"),
                 [&] { openTrimmed(txt_AccreditorWebSite->text()); });
}

void frm_Vendors::cmd_Explorer_2_Click() {
    reportErrors(location("cmd_Explorer_2_Click"), [&] { openTrimmed(txt_ScopeWebSite->text()); });
}

void frm_Vendors::cmdGoogleMap_Click() {
    reportErrors(location("cmdGoogleMap_Click"), [&] {
        const QString search =
            vendors::mapSearchText({txt_Address->text(), txt_City->text(), stateText(),
                                    txt_PostalCode->text(), txt_Country->text()});
        if (search.isEmpty())
            return;
        if (!ui::shellOpen(vendors::mapSearchAddress(search)))
            ui::msgBox(QStringLiteral("Invalid web address"), ui::Buttons::Ok, ui::Icon::Warning,
                       QStringLiteral("Notice:"));
    });
}

// ---------------------------------------------------------------- list and tabs

void frm_Vendors::tab_Vendors_Click(int index) {
    reportErrors(location("tab_Vendors_Click"), [&] {
        QWidget* panel = tab_Vendors->widget(index);
        if (panel == pnl_Vendor) {
            if (cbo_Vendors->isVisible())
                cbo_Vendors->setFocus();
        } else if (panel == pnl_Contacts) {
            control(QStringLiteral("ContactName"))->setFocus();
        } else if (panel == pnl_QualitySystem) {
            txt_Accreditator->setFocus();
        } else if (panel == pnl_BlanketPO) {
            txt_ContractNumber->setFocus();
        }
        if (mLoading || mAdding || mEditing)
            return;
        if (panel == pnl_Vendor) {
            lbl_Status->setText(positionText());
        } else if (hasCurrentRow()) {
            lbl_Status->setText(
                mRs.value(QStringLiteral("Name")).toString() + QStringLiteral(" - ") +
                mRs.value(QStringLiteral("City")).toString() + QStringLiteral(", ") +
                mRs.value(QStringLiteral("State")).toString());
        }
    });
}

void frm_Vendors::cbo_Vendors_Click(int index) {
    if (mSyncList || mAdding || mEditing || index < 0)
        return;
    reportErrors(location("cbo_Vendors_Click"), [&] {
        mRs.setAbsolutePosition(index + 1);
        rowMoved();
    });
}

void frm_Vendors::cbo_Vendors_DropDown() {
    reportErrors(location("cbo_Vendors_DropDown"), [&] {
        const int name = mListModel->columnOf(QStringLiteral("Name"));
        const int city = mListModel->columnOf(QStringLiteral("City"));
        const int state = mListModel->columnOf(QStringLiteral("State"));
        const QFontMetrics metrics = cbo_Vendors->listView()->header()->fontMetrics();
        // A column is never narrower than its caption, so that it can be found
        // and clicked.
        auto width = [&](int column, int twips) {
            const QString caption = mListModel->headerData(column, Qt::Horizontal).toString();
            cbo_Vendors->setColumnWidth(
                column, qMax(Twips::toPixelsX(twips), metrics.horizontalAdvance(caption) + 16));
        };
        width(name, kNameWidth);
        width(city, mUsEnglish ? kUsCityWidth : kOtherCityWidth);
        width(state, mUsEnglish ? kUsStateWidth : kOtherStateWidth);
    });
}

void frm_Vendors::cbo_Vendors_HeadClick(int column) {
    reportErrors(location("cbo_Vendors_HeadClick"), [&] {
        const QString field = mListModel->fieldName(column);
        if (field.isEmpty())
            return;
        mRs.setSort(field + (mSortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        mSortAscending = !mSortAscending;
        mRs.moveFirst();
        refreshList();
        rowMoved();
    });
}

// ---------------------------------------------------------------- typing

void frm_Vendors::textBox_GotFocus(QWidget* box) {
    reportErrors(location("textBox_GotFocus"), [&] {
        if (!(mAdding || mEditing))
            return;
        cmdUpdate->setEnabled(true);
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            // Selecting at once would be undone by the click that brought the
            // focus; after it, the selection stays.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    });
}

void frm_Vendors::textBox_Validate() {
    reportErrors(location("textBox_Validate"), [&] {
        if (!(mAdding || mEditing) || !txt_AvgTimeGone->text().isEmpty())
            return;
        txt_AvgTimeGone->setText(QStringLiteral("0"));
        writeField(vendors::vendorField(QStringLiteral("AvgTimeGone")), txt_AvgTimeGone,
                   QStringLiteral("0"));
    });
}

bool frm_Vendors::textBox_KeyPress(QWidget* box, QKeyEvent& key) {
    return reportErrors(location("textBox_KeyPress"), false, [&] {
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (!edit || edit->isReadOnly() || key.text().size() != 1 ||
            (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QChar typed = key.text().at(0);
        for (const Binding& b : mBindings) {
            if (b.widget != box)
                continue;
            const std::optional<QChar> kept =
                vendors::typedCharacter(vendors::ruleOf(b.field, mUsEnglish), typed);
            if (!kept)
                return true;
            if (*kept == typed)
                return false;
            edit->insert(QString(*kept));
            writeField(b.field, edit, edit->text());
            return true;
        }
        return false;
    });
}

bool frm_Vendors::notesBox_KeyDown(QPlainTextEdit& box, QKeyEvent& key) {
    return reportErrors(location("notesBox_KeyDown"), false, [&] {
        if (key.modifiers() & Qt::ShiftModifier)
            return false;
        if (key.key() != Qt::Key_F3 && key.key() != Qt::Key_F4)
            return false;
        if (box.isReadOnly())
            return true;
        box.insertPlainText(
            vendors::notesStamp(Clock::now(), key.key() == Qt::Key_F4, Locale::userLocale()));
        return true;
    });
}

bool frm_Vendors::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto& key = *static_cast<QKeyEvent*>(event);
        const bool movesOn = watched == cbo_Vendors || watched == lb_State ||
                             watched == lb_State->lineEdit() ||
                             qobject_cast<vendors::DateBox*>(watched);
        if (movesOn && isReturn(key)) {
            focusNextChild();
            return true;
        }
        if (auto* notes = qobject_cast<QPlainTextEdit*>(watched))
            return notesBox_KeyDown(*notes, key);
        if (qobject_cast<QLineEdit*>(watched) && !qobject_cast<vendors::DateBox*>(watched) &&
            watched != lb_State->lineEdit())
            return textBox_KeyPress(widget, key);
        break;
    }
    case QEvent::FocusIn:
        if (qobject_cast<QPlainTextEdit*>(watched) ||
            (qobject_cast<QLineEdit*>(watched) && !qobject_cast<vendors::DateBox*>(watched) &&
             watched != lb_State->lineEdit()))
            textBox_GotFocus(widget);
        break;
    case QEvent::FocusOut:
        if (qobject_cast<QPlainTextEdit*>(watched) ||
            (qobject_cast<QLineEdit*>(watched) && !qobject_cast<vendors::DateBox*>(watched) &&
             watched != lb_State->lineEdit()))
            textBox_Validate();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- closing

bool frm_Vendors::Form_QueryUnload() {
    return reportErrors(prefixedLocation("Form_QueryUnload"), true, [&] {
        if (vendorCount() == 0 || !rowChangedInEdit())
            return true;
        const ui::Answer answer =
            ui::msgBox(QStringLiteral("Save changes first?"), ui::Buttons::YesNoCancel,
                       ui::Icon::Warning, QStringLiteral("Warning"));
        if (answer == ui::Answer::Cancel)
            return false;
        if (answer == ui::Answer::Yes) {
            focusNextChild();
            // A save that could not be done keeps the screen open, with
            // everything the user typed.
            return SaveVendor();
        }
        return true;
    });
}

void frm_Vendors::Form_Unload() {
    ignoreErrors([&] {
        if (mRs.isOpen() && (mAdding || mEditing))
            mRs.cancelBatch();
        mListModel->setRecordset(nullptr);
        mRs.close();
    });
    ui::setBusy(false);
    General::SaveWindowMetrics(*this);
}

void frm_Vendors::reject() {
    if (!Form_QueryUnload())
        return;
    Form_Unload();
    QDialog::reject();
}
