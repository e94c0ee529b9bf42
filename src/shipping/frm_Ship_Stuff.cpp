// The shipping screen as a whole: its panels, loading and closing.

#include "frm_Ship_Stuff.h"

#include "ShipListDelegate.h"
#include "ShipListModel.h"
#include "ShippingPictures.h"
#include "ShippingRules.h"
#include "ShippingSql.h"
#include "core/ErrorReporting.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Ui.h"
#include "vendors/RecordsetListModel.h"
#include "vendors/VendorListCombo.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

namespace {

// The screen's size in twips; Form_Load resizes to it.
constexpr int kScreenWidth = 13620;
constexpr int kScreenHeight = 9450;
// The most characters ShippingNotes keeps; the textChanged handler in buildNotesPanel cuts longer
// text.
constexpr int kShippingNotesLength = 64000;
// The maximum length of the work-order, PO and three "Other" boxes.
constexpr int kTextColumnLength = 64; // char(64) columns of a work order

// The order of the four vendor filter boxes. It matches the digit order of "Start/VendorFilters",
// read in Form_Load and written in Form_Unload.
const char* const kFilterCaptions[4] = {"Active", "Approved", "Accredited", "OEM"};

// The per-user settings store of the program, opened anew for each read or write.
QSettings programSettings() {
    return QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
}

// Builds a coloured, framed panel with a bold title. body returns the panel's layout through the
// reference, so the caller adds its controls below the title.
QFrame* panel(QWidget* parent, const char* name, const char* title, const QColor& colour,
              QVBoxLayout*& body) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, colour);
    frame->setPalette(p);
    body = new QVBoxLayout(frame);
    body->setContentsMargins(6, 4, 6, 6);
    body->setSpacing(4);
    auto* caption = new QLabel(QString::fromLatin1(title), frame);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    body->addWidget(caption);
    return frame;
}

// A small picture button with a 24-pixel icon that takes the focus by Tab as well as by click.
QToolButton* pictureButton(QWidget* parent, const char* name, const char* toolTip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(toolTip));
    button->setIconSize(QSize(24, 24));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A big button: text under a 40-pixel icon, at least 1215 by 1095 twips.
QToolButton* bigButton(QWidget* parent, const char* name, const char* caption,
                       const char* toolTip) {
    auto* button = pictureButton(parent, name, toolTip);
    button->setText(QString::fromLatin1(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(40, 40));
    button->setMinimumSize(Twips::toPixels(1215, 1095));
    return button;
}

QLineEdit* textBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

QString location(const char* handler) {
    return QStringLiteral("frm_Ship_Stuff.") + QLatin1String(handler);
}

} // namespace

// The order matters: the widgets must exist before the handlers are connected, and Form_Load
// changes controls (chkFilter, the filter boxes) whose handlers must already be connected. mMain's
// lockMenu is called at the end of Form_Load.
frm_Ship_Stuff::frm_Ship_Stuff(QWidget* parent, MainWindow main)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint),
      mMain(std::move(main)), mVendorModel(new vendors::RecordsetListModel(this)),
      mShipModel(new ShipListModel(this)) {
    setObjectName(QStringLiteral("frm_Ship_Stuff"));
    setWindowTitle(QStringLiteral("Ship Stuff..."));
    buildScreen();
    connectHandlers();
    reportErrors(location("Form_Load"), [&] { Form_Load(); });
}

frm_Ship_Stuff::~frm_Ship_Stuff() {
    // The vendor list outlives the members its handlers read.
    lb_Vendor->disconnect(this);
    // The list model reads the row set; it must not outlive it.
    mVendorModel->setRecordset(nullptr);
}

// ---------------------------------------------------------------- building

void frm_Ship_Stuff::buildScreen() {
    // Row 0 holds the items panel over three columns, with the big buttons at the right. The
    // vendor panel spans rows 1 and 2 of column 0. References sit above accessories in column 1,
    // and services above notes across columns 2 and 3.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);
    grid->addWidget(buildItemsPanel(), 0, 0, 1, 3);
    grid->addWidget(buildBigButtons(), 0, 3);
    grid->addWidget(buildVendorPanel(), 1, 0, 2, 1);
    grid->addWidget(buildReferencesPanel(), 1, 1);
    grid->addWidget(buildAccessoriesPanel(), 2, 1);
    grid->addWidget(buildServicesPanel(), 1, 2, 1, 2);
    grid->addWidget(buildNotesPanel(), 2, 2, 1, 2);
    grid->setRowStretch(0, 5);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);

    // The calendar is a hidden child outside the layout. This screen filters its events and those
    // of the parts it has now.
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setGridVisible(true);
    Calendar->hide();
    Calendar->installEventFilter(this);
    for (QWidget* part : Calendar->findChildren<QWidget*>())
        part->installEventFilter(this);

    // Timer1 is started at 150 ms in Form_Activate; each timeout runs Timer1_Timer.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    mnuPopup = new QMenu(QStringLiteral("Select"), this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    // The entries' indices 0 to 3 match the PickerEntry values, and each index is passed to
    // mnuSelect_Click.
    const char* entries[4] = {"All Items", "Due this month", "Due Next Month", "Overdue"};
    for (int i = 0; i < 4; ++i) {
        mnuSelect[i] = mnuPopup->addAction(QString::fromLatin1(entries[i]));
        mnuSelect[i]->setObjectName(QStringLiteral("mnuSelect_%1").arg(i));
    }
    // "Due Next Month" is shown bold and is the menu's default action.
    QFont bold = mnuSelect[2]->font();
    bold.setBold(true);
    mnuSelect[2]->setFont(bold);
    mnuPopup->setDefaultAction(mnuSelect[2]);

    mnuPopupMaps = new QMenu(QStringLiteral("Maps"), this);
    mnuPopupMaps->setObjectName(QStringLiteral("mnuPopupMaps"));
    mnuVendorMAp = mnuPopupMaps->addAction(QStringLiteral("Vendor map"));
    mnuVendorMAp->setObjectName(QStringLiteral("mnuVendorMAp"));
    mnuDirToVendor = mnuPopupMaps->addAction(QStringLiteral("Directions to vendor"));
    mnuDirToVendor->setObjectName(QStringLiteral("mnuDirToVendor"));
}

QWidget* frm_Ship_Stuff::buildItemsPanel() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = panel(this, "pnl_Items", "Items to ship...", QColor(214, 228, 245), body);
    auto* entry = new QHBoxLayout;
    lbl_uut = new QLabel(frame);
    lbl_uut->setObjectName(QStringLiteral("lbl_uut"));
    tb_AssetNumber = textBox(frame, "tb_AssetNumber", 32767);
    tb_AssetNumber->setToolTip(QStringLiteral("Enter an Asset Number here"));
    // This screen's eventFilter sees the asset box's events first.
    tb_AssetNumber->installEventFilter(this);
    cmd_Enter = pictureButton(frame, "cmd_Enter", "Enter");
    cmd_AddfromList = pictureButton(frame, "cmd_AddfromList", "Select from list");
    cmd_ClearUUT = pictureButton(frame, "cmd_ClearUUT", "Clear shipping list");
    entry->addWidget(lbl_uut);
    entry->addWidget(tb_AssetNumber, 1);
    entry->addWidget(cmd_Enter);
    entry->addWidget(cmd_AddfromList);
    entry->addWidget(cmd_ClearUUT);
    body->addLayout(entry);

    // The red warning line lies over the list's caption.
    auto* captionArea = new QWidget(frame);
    // Both labels share cell 0,0. lbl_Warning, added last, covers the caption whenever it is
    // shown.
    auto* stack = new QGridLayout(captionArea);
    stack->setContentsMargins(0, 0, 0, 0);
    lbl_List = new QLabel(QStringLiteral("Items Shipping"), captionArea);
    lbl_List->setObjectName(QStringLiteral("lbl_List"));
    lbl_Warning = new QLabel(captionArea);
    lbl_Warning->setObjectName(QStringLiteral("lbl_Warning"));
    lbl_Warning->setAutoFillBackground(true);
    QPalette red = lbl_Warning->palette();
    red.setColor(QPalette::Window, QColor(200, 0, 0));
    red.setColor(QPalette::WindowText, Qt::white);
    lbl_Warning->setPalette(red);
    QFont bold = lbl_Warning->font();
    bold.setBold(true);
    lbl_Warning->setFont(bold);
    lbl_Warning->hide();
    stack->addWidget(lbl_List, 0, 0);
    stack->addWidget(lbl_Warning, 0, 0);
    body->addWidget(captionArea);

    Grid = new QTableView(frame);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setToolTip(QStringLiteral("Items selected for shipping"));
    Grid->setModel(mShipModel);
    Grid->setItemDelegate(new ShipListDelegate(Grid));
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(false);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key, a double click, the edit key or a click on the selected cell starts editing a cell,
    // through ShipListDelegate.
    Grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    Grid->horizontalHeader()->setSectionsClickable(true);
    Grid->installEventFilter(this);
    // A row can be taken off the list: Delete on the row, or its context menu.
    mnuRemoveItem = new QAction(QStringLiteral("Remove from list"), Grid);
    mnuRemoveItem->setObjectName(QStringLiteral("mnuRemoveItem"));
    mnuRemoveItem->setShortcut(QKeySequence::Delete);
    // WidgetShortcut: Delete removes a row only while Grid has the focus, not while the user types
    // in a text box.
    mnuRemoveItem->setShortcutContext(Qt::WidgetShortcut);
    Grid->addAction(mnuRemoveItem);
    // Right-clicking the grid shows its actions, which here means "Remove from list".
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    body->addWidget(Grid, 1);
    return frame;
}

QWidget* frm_Ship_Stuff::buildVendorPanel() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = panel(this, "pnl_ShipTo", "Ship to...", QColor(220, 240, 220), body);
    lb_Vendor = new vendors::VendorListCombo(frame);
    lb_Vendor->setObjectName(QStringLiteral("lb_Vendor"));
    lb_Vendor->setToolTip(QStringLiteral("Vendor items will ship to"));
    // The combo's rows come from mVendorModel, which reads rsVendors; the destructor and
    // Form_Unload detach it before the row set goes.
    lb_Vendor->setModel(mVendorModel);
    body->addWidget(lb_Vendor);

    lbl_TurnAround = new QLabel(QStringLiteral("Turnaround:"), frame);
    lbl_TurnAround->setObjectName(QStringLiteral("lbl_TurnAround"));
    body->addWidget(lbl_TurnAround);
    // A vendor that may not (or soon may not) be sent work says so as it is
    // chosen; the user decides.
    lbl_Approval = new QLabel(frame);
    // Red bold text that wraps; it stays hidden until there is a warning to show.
    lbl_Approval->setObjectName(QStringLiteral("lbl_Approval"));
    lbl_Approval->setWordWrap(true);
    lbl_Approval->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0); font-weight: bold;"));
    lbl_Approval->hide();
    body->addWidget(lbl_Approval);

    auto* buttons = new QHBoxLayout;
    cmd_GetRMA = pictureButton(frame, "cmd_GetRMA", "RMA Hotline");
    cmd_GetRMA->setText(QStringLiteral("RMA"));
    cmd_SetBackDate = pictureButton(frame, "cmd_SetBackDate", "Set return date");
    cmd_SetBackDate->setText(QStringLiteral("Return"));
    cmd_VendorNotes = pictureButton(frame, "cmd_VendorNotes", "View vendor notes");
    cmd_VendorWEB = pictureButton(frame, "cmd_VendorWEB", "View vendor document");
    cmd_VendorMap = pictureButton(frame, "cmd_VendorMap", "Vendor map");
    chkFilter = pictureButton(frame, "chkFilter", "Filter vendor list");
    chkFilter->setCheckable(true);
    for (QToolButton* b :
         {cmd_GetRMA, cmd_SetBackDate, cmd_VendorNotes, cmd_VendorWEB, cmd_VendorMap, chkFilter})
        buttons->addWidget(b);
    // Until a vendor is chosen there is nothing for them to show.
    for (QToolButton* b :
         {cmd_GetRMA, cmd_SetBackDate, cmd_VendorNotes, cmd_VendorWEB, cmd_VendorMap})
        b->setEnabled(false);
    buttons->addStretch();
    body->addLayout(buttons);

    auto* filters = new QGridLayout;
    // The four filter boxes start hidden, two by two: row i/2, column i%2, so Active and Approved
    // sit above Accredited and OEM.
    for (int i = 0; i < 4; ++i) {
        chk_VendorFilter[i] = new QCheckBox(QString::fromLatin1(kFilterCaptions[i]), frame);
        chk_VendorFilter[i]->setObjectName(QStringLiteral("chk_VendorFilter_%1").arg(i));
        chk_VendorFilter[i]->hide();
        filters->addWidget(chk_VendorFilter[i], i / 2, i % 2);
    }
    body->addLayout(filters);
    body->addStretch();
    return frame;
}

QWidget* frm_Ship_Stuff::buildReferencesPanel() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = panel(this, "pnl_References", "References...", QColor(250, 244, 205), body);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Work Order / Ref Number"), frame), 0, 0, 1, 2);
    tb_WorkOrder = textBox(frame, "tb_WorkOrder", kTextColumnLength);
    tb_WorkOrder->setToolTip(QStringLiteral("Work-order number"));
    cmd_GetWO = new QPushButton(QStringLiteral("#"), frame);
    cmd_GetWO->setObjectName(QStringLiteral("cmd_GetWO"));
    cmd_GetWO->setToolTip(QStringLiteral("Get next workorder number"));
    grid->addWidget(tb_WorkOrder, 1, 0);
    grid->addWidget(cmd_GetWO, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("PO Number"), frame), 2, 0, 1, 2);
    tb_POnumber = textBox(frame, "tb_POnumber", kTextColumnLength);
    tb_POnumber->setToolTip(QStringLiteral("Purchace order number"));
    cmd_GetPO = new QPushButton(QStringLiteral("#"), frame);
    cmd_GetPO->setObjectName(QStringLiteral("cmd_GetPO"));
    cmd_GetPO->setToolTip(QStringLiteral("Get next PO number"));
    grid->addWidget(tb_POnumber, 3, 0);
    grid->addWidget(cmd_GetPO, 3, 1);
    // The "#" buttons never become the default and are only as wide as "##" plus 16 pixels.
    for (QPushButton* b : {cmd_GetWO, cmd_GetPO}) {
        b->setAutoDefault(false);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("##")) + 16);
    }
    chkBlanket = new QCheckBox(QStringLiteral("blanket PO"), frame);
    chkBlanket->setObjectName(QStringLiteral("chkBlanket"));
    chkBlanket->setToolTip(QStringLiteral("Use the blanket order number"));
    ck_CreditCard = new QCheckBox(QStringLiteral("credit card"), frame);
    ck_CreditCard->setObjectName(QStringLiteral("ck_CreditCard"));
    ck_CreditCard->setToolTip(QStringLiteral("Use the credit card"));
    // The blanket-PO box starts disabled.
    chkBlanket->setEnabled(false);
    grid->addWidget(chkBlanket, 4, 0);
    grid->addWidget(ck_CreditCard, 5, 0);
    body->addLayout(grid);
    body->addStretch();
    return frame;
}

QWidget* frm_Ship_Stuff::buildServicesPanel() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = panel(this, "pnl_Services", "Services...", QColor(232, 226, 246), body);
    auto* row = new QHBoxLayout;
    auto* calFrame = new QFrame(frame);
    auto* calBox = new QVBoxLayout(calFrame);
    calBox->setContentsMargins(0, 0, 0, 0);
    calBox->addWidget(new QLabel(QStringLiteral("Calibration Type"), calFrame));
    // The captions of the four calibration types come from SetLabels.
    for (int i = 0; i < 4; ++i) {
        opt_CalType[i] = new QRadioButton(calFrame);
        opt_CalType[i]->setObjectName(QStringLiteral("opt_CalType_%1").arg(i));
        calBox->addWidget(opt_CalType[i]);
    }
    calBox->addStretch();
    auto* serviceFrame = new QFrame(frame);
    auto* services = new QGridLayout(serviceFrame);
    services->setContentsMargins(0, 0, 0, 0);
    services->addWidget(new QLabel(QStringLiteral("Request Services"), serviceFrame), 0, 0, 1, 2);
    // Eight service boxes in two columns of four: row 1 + i%4, column i/4, so boxes 0 to 3 are on
    // the left and 4 to 7 on the right.
    for (int i = 0; i < 8; ++i) {
        chkServType[i] = new QCheckBox(serviceFrame);
        chkServType[i]->setObjectName(QStringLiteral("chkServType_%1").arg(i));
        services->addWidget(chkServType[i], 1 + i % 4, i / 4);
    }
    services->setRowStretch(5, 1);
    row->addWidget(calFrame);
    row->addWidget(serviceFrame, 1);
    body->addLayout(row, 1);
    return frame;
}

QWidget* frm_Ship_Stuff::buildAccessoriesPanel() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = panel(this, "pnl_Accessories", "Accessories...", QColor(250, 228, 210), body);
    auto* grid = new QGridLayout;
    // Index 0 is Manual and index 1 is Power Cord.
    const char* captions[2] = {"Manual", "Power Cord"};
    for (int i = 0; i < 2; ++i) {
        ck_Accessories[i] = new QCheckBox(QString::fromLatin1(captions[i]), frame);
        ck_Accessories[i]->setObjectName(QStringLiteral("ck_Accessories_%1").arg(i));
        grid->addWidget(ck_Accessories[i], 0, i);
    }
    grid->addWidget(new QLabel(QStringLiteral("Other"), frame), 1, 0, 1, 2);
    Included_1 = textBox(frame, "Included_1", kTextColumnLength);
    Included_2 = textBox(frame, "Included_2", kTextColumnLength);
    Included_3 = textBox(frame, "Included_3", kTextColumnLength);
    grid->addWidget(Included_1, 2, 0, 1, 2);
    grid->addWidget(Included_2, 3, 0, 1, 2);
    grid->addWidget(Included_3, 4, 0, 1, 2);
    for (QLineEdit* box : {Included_1, Included_2, Included_3})
        box->installEventFilter(this);
    body->addLayout(grid);
    body->addStretch();
    return frame;
}

QWidget* frm_Ship_Stuff::buildNotesPanel() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = panel(this, "pnl_Notes", "Shipping Notes...", QColor(236, 236, 236), body);
    ShippingNotes = new QPlainTextEdit(frame);
    ShippingNotes->setObjectName(QStringLiteral("ShippingNotes"));
    ShippingNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ShippingNotes->setTabChangesFocus(true);
    // Longer text, pasted for example, is cut to the first 64000 characters and the cursor moves
    // to the end. The signal blocker keeps setPlainText from calling this handler again; e.g.
    // pasting 64010 characters keeps 64000.
    connect(ShippingNotes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = ShippingNotes->toPlainText();
        if (text.size() <= kShippingNotesLength)
            return;
        const QSignalBlocker quiet(ShippingNotes);
        ShippingNotes->setPlainText(text.left(kShippingNotesLength));
        ShippingNotes->moveCursor(QTextCursor::End);
    });
    body->addWidget(ShippingNotes, 1);
    return frame;
}

QWidget* frm_Ship_Stuff::buildBigButtons() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    cmd_Reports = bigButton(area, "cmd_Reports", "Reports", "Run shipping reports");
    cmd_SaveRecord = bigButton(area, "cmd_SaveRecord", "&Ship it...", "Ship selected items");
    cmd_ShipAnother = bigButton(area, "cmd_ShipAnother", "&Ship More", "Ship more items");
    column->addWidget(cmd_Reports);
    column->addStretch();
    // Ship More takes the place of Ship it.
    auto* place = new QWidget(area);
    // Both buttons share one cell, so one big button's place serves both. Form_Load hides Ship
    // More.
    auto* stack = new QGridLayout(place);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(cmd_SaveRecord, 0, 0);
    stack->addWidget(cmd_ShipAnother, 0, 0);
    column->addWidget(place);
    return area;
}

void frm_Ship_Stuff::applyPictures() {
    setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
    cmd_VendorWEB->setIcon(ShippingPictures::icon(QStringLiteral("Open")));
    cmd_VendorNotes->setIcon(ShippingPictures::icon(QStringLiteral("Notes")));
    // Every size gets its own picture for the disabled state, so a disabled Ship it uses the
    // separate disabled image rather than a greyed copy.
    QIcon blastOff;
    for (int size : {16, 24, 32, 48}) {
        blastOff.addPixmap(ui::ImageList::pixmap(QStringLiteral("BlastOff"), QSize(size, size)),
                           QIcon::Normal);
        blastOff.addPixmap(
            ui::ImageList::pixmap(QStringLiteral("BlastOff_disabled"), QSize(size, size)),
            QIcon::Disabled);
    }
    cmd_SaveRecord->setIcon(blastOff);
    cmd_Reports->setIcon(ShippingPictures::icon(QStringLiteral("ReportWriter")));
    cmd_VendorMap->setIcon(ShippingPictures::icon(QStringLiteral("Map")));
    cmd_ShipAnother->setIcon(ShippingPictures::icon(QStringLiteral("BlastOff")));
    chkFilter->setIcon(ShippingPictures::icon(QStringLiteral("Funnel")));
    cmd_Enter->setIcon(ShippingPictures::icon(QStringLiteral("Enter")));
    cmd_AddfromList->setIcon(ShippingPictures::icon(QStringLiteral("SelectList")));
    cmd_ClearUUT->setIcon(ShippingPictures::icon(QStringLiteral("ClearList")));
}

void frm_Ship_Stuff::connectHandlers() {
    // A vendor picked in the open list is taken when the list closes; one
    // chosen with the list closed (the arrow keys), at once. A list opened
    // and closed without a new vendor changes nothing, so that a PO number
    // typed meanwhile stays.
    connect(lb_Vendor, &QComboBox::currentIndexChanged, this, [this] {
        // While mFiltering is set, index changes are ignored.
        if (mFiltering)
            return;
        if (lb_Vendor->listView()->isVisible()) {
            mVendorPicked = true;
            return;
        }
        reportErrors(location("lb_Vendor_Change"), [&] { Vendor_Change(); });
    });
    connect(lb_Vendor, &vendors::VendorListCombo::closedUp, this, [this] {
        // The exchange clears the flag at each close, so a later close with no new pick changes
        // nothing.
        if (!std::exchange(mVendorPicked, false) || mFiltering)
            return;
        reportErrors(QStringLiteral("frm_Check_Out.lb_Vendor_Close"), [&] { Vendor_Change(); });
    });
    connect(lb_Vendor, &vendors::VendorListCombo::headerClicked, this,
            &frm_Ship_Stuff::lb_Vendor_HeadClick);
    connect(chkFilter, &QToolButton::clicked, this, &frm_Ship_Stuff::chkFilter_Click);
    for (QCheckBox* box : chk_VendorFilter)
        connect(box, &QCheckBox::toggled, this, &frm_Ship_Stuff::chk_VendorFilter_Click);
    connect(cmd_VendorNotes, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_VendorNotes_Click);
    connect(cmd_VendorWEB, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_VendorWEB_Click);
    connect(cmd_VendorMap, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_VendorMap_Click);
    connect(mnuVendorMAp, &QAction::triggered, this, &frm_Ship_Stuff::mnuVendorMAp_Click);
    connect(mnuDirToVendor, &QAction::triggered, this, &frm_Ship_Stuff::mnuDirToVendor_Click);

    connect(cmd_Enter, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_Enter_Click);
    connect(cmd_ClearUUT, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_ClearUUT_Click);
    connect(mnuRemoveItem, &QAction::triggered, this, &frm_Ship_Stuff::mnuRemoveItem_Click);
    connect(cmd_AddfromList, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_AddfromList_Click);
    // i is captured by value, so each entry passes its own index.
    for (int i = 0; i < 4; ++i)
        connect(mnuSelect[i], &QAction::triggered, this, [this, i] { mnuSelect_Click(i); });
    // The delegate set in buildItemsPanel is cast, without a check, to a CellButtonDelegate, whose
    // button clicks go to Grid_ButtonClick.
    auto* delegate = static_cast<CellButtonDelegate*>(Grid->itemDelegate());
    connect(delegate, &CellButtonDelegate::buttonClicked, this, &frm_Ship_Stuff::Grid_ButtonClick);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frm_Ship_Stuff::Grid_HeadClick);
    // Grid's selection model exists once setModel has run in buildItemsPanel; each change of the
    // current cell calls selectMarker.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { selectMarker(); });
    connect(Timer1, &QTimer::timeout, this, &frm_Ship_Stuff::Timer1_Timer);

    connect(cmd_GetWO, &QPushButton::clicked, this, &frm_Ship_Stuff::cmd_GetWO_Click);
    connect(cmd_GetPO, &QPushButton::clicked, this, &frm_Ship_Stuff::cmd_GetPO_Click);
    connect(chkBlanket, &QCheckBox::toggled, this, &frm_Ship_Stuff::chkBlanket_Click);
    connect(ck_CreditCard, &QCheckBox::toggled, this, &frm_Ship_Stuff::ck_CreditCard_Click);
    connect(cmd_GetRMA, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_GetRMA_Click);
    connect(cmd_SetBackDate, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_SetBackDate_Click);
    connect(cmd_SaveRecord, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_SaveRecord_Click);
    connect(cmd_ShipAnother, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_ShipAnother_Click);
    connect(cmd_Reports, &QToolButton::clicked, this, &frm_Ship_Stuff::cmd_Reports_Click);
}

// ----------------------------------------------------------------- loading

void frm_Ship_Stuff::Form_Load() {
    AppState& s = appState();
    ui::BusyPointer busy;
    ui::doEvents();
    // mLoading is set for the load and goes back to false once the load reaches its end.
    mLoading = true;
    // gFromShipping stays true while this screen is open; Form_Unload sets it back to false.
    s.gFromShipping = true;
    mLastSortCol = -1;
    mSortDescending = false;

    applyPictures();
    // Ship More starts hidden and disabled, and Ship it disabled.
    cmd_ShipAnother->hide();
    cmd_ShipAnother->setEnabled(false);
    cmd_SaveRecord->setEnabled(false);

    // The vendor list is filled before the saved filters are applied to it.
    Populate_Vendors();

    // Four digits, one per filter box in kFilterCaptions order. The default "0011" checks
    // Accredited and OEM. When the digits read as a nonzero number (any box on), the filter button
    // is pressed and chkFilter_Click runs before the boxes are set.
    const QString filters =
        programSettings()
            .value(QStringLiteral("Start/VendorFilters"), QStringLiteral("0011"))
            .toString();
    if (filters.toInt() != 0) {
        chkFilter->setChecked(true);
        chkFilter_Click();
    }
    for (int i = 0; i < 4; ++i)
        setVendorFilterBox(i, filters.mid(i, 1) == QLatin1String("1"));

    cmd_Reports->setEnabled(false);
    SetLabels();
    // The title of field 4201 on form 7 names the asset number in the prompt, e.g. "Enter Asset
    // Number".
    mAssetTitle = General::GetFldTitle(QStringLiteral("4201"), 7);
    lbl_uut->setText(QStringLiteral("Enter ") + mAssetTitle);
    // The credit-card box is disabled when no credit-card number is set.
    if (s.gOpt_CreditCardNumber.trimmed().isEmpty())
        ck_CreditCard->setEnabled(false);

    resize(Twips::toPixels(kScreenWidth, kScreenHeight));
    Init_Grid();
    mLoading = false;
    // lockMenu is optional and is called with false only when loading completes.
    if (mMain.lockMenu)
        mMain.lockMenu(false);
}

void frm_Ship_Stuff::showEvent(QShowEvent* event) {
    ui::Screen::showEvent(event);
    General::CenterForm(*this);
    reportErrors(location("Form_Activate"), [&] { Form_Activate(); });
}

void frm_Ship_Stuff::Form_Activate() {
    // Runs on every show: the busy pointer is cleared and Timer1 starts at 150 ms.
    ui::setBusy(false);
    Timer1->start(150);
}

void frm_Ship_Stuff::SetLabels() {
    reportErrors(location("SetLabels"), [&] {
        const AppState& s = appState();
        const QString calTypes[4] = {s.gOpt_CalTypeLabel_1, s.gOpt_CalTypeLabel_2,
                                     s.gOpt_CalTypeLabel_3, s.gOpt_CalTypeLabel_4};
        const QString services[8] = {s.gOpt_ServiceTypeLabel_1, s.gOpt_ServiceTypeLabel_2,
                                     s.gOpt_ServiceTypeLabel_3, s.gOpt_ServiceTypeLabel_4,
                                     s.gOpt_ServiceTypeLabel_5, s.gOpt_ServiceTypeLabel_6,
                                     s.gOpt_ServiceTypeLabel_7, s.gOpt_ServiceTypeLabel_8};
        // A calibration type with a blank label is disabled; a service with a blank label is
        // hidden.
        for (int i = 0; i < 4; ++i) {
            opt_CalType[i]->setText(calTypes[i]);
            opt_CalType[i]->setEnabled(!calTypes[i].trimmed().isEmpty());
        }
        // A default outside 0 to 3 leaves no calibration type checked.
        if (s.gOpt_CalTypedefault >= 0 && s.gOpt_CalTypedefault < 4)
            opt_CalType[s.gOpt_CalTypedefault]->setChecked(true);
        for (int i = 0; i < 8; ++i) {
            chkServType[i]->setText(services[i]);
            chkServType[i]->setVisible(!services[i].trimmed().isEmpty());
            // gOpt_ServiceTypedefault is an eight-bit mask whose highest bit is box 0. For
            // example, 129 (binary 10000001) checks boxes 0 and 7.
            chkServType[i]->setChecked((s.gOpt_ServiceTypedefault >> (7 - i)) & 1);
        }
    });
}

// ----------------------------------------------------------------- closing

bool frm_Ship_Stuff::Form_QueryUnload() {
    return reportErrors(location("Form_QueryUnload"), true, [&] {
        // The question is asked only while Ship it is shown and enabled. Cancel, the default
        // answer, keeps the screen open.
        if (!cmd_SaveRecord->isEnabled() || cmd_SaveRecord->isHidden())
            return true;
        const int count = int(appState().gShipList.size());
        return ui::msgBox(ShippingRules::UnshippedQuestion(count), ui::Buttons::OkCancel,
                          ui::Icon::Warning, QStringLiteral("Warning..."),
                          ui::Answer::Cancel) == ui::Answer::Ok;
    });
}

void frm_Ship_Stuff::Form_Unload() {
    reportErrors(location("Form_Unload"), [&] {
        Timer1->stop();
        // The four boxes are saved in kFilterCaptions order, as Form_Load reads them back.
        programSettings().setValue(
            QStringLiteral("Start/VendorFilters"),
            ShippingRules::VendorFiltersSetting(
                chk_VendorFilter[0]->isChecked(), chk_VendorFilter[1]->isChecked(),
                chk_VendorFilter[2]->isChecked(), chk_VendorFilter[3]->isChecked()));
        // The model lets go of rsVendors before it closes.
        mVendorModel->setRecordset(nullptr);
        rsVendors.close();
        appState().gFromShipping = false;
    });
}

void frm_Ship_Stuff::reject() {
    // The close box: when the unshipped question is refused, the screen stays open; otherwise
    // Form_Unload runs first, then the base reject closes it.
    if (!Form_QueryUnload())
        return;
    Form_Unload();
    ui::Screen::reject();
}
