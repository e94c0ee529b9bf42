/*
 * Lists work orders in a grid and lets the user correct them, delete them or reopen a closed one.
 * The rows come from a stepped read: the first batch opens rsWO and binds the model to it
 * read-only, later batches are appended, and editing is allowed only once the read ends. Each
 * accepted edit, emptied cell, picked date or delete becomes a Pending entry in mPending, holding
 * a statement and the values first read for the columns it touches. "&Save" hands the whole queue
 * to FixWorkordersWrites::write and offers a reload when a row was changed elsewhere. A reopen is
 * written at once, and only while nothing is queued.
 */
#include "frm_FixWorkorders.h"

#include "FixWorkordersModel.h"
#include "FixWorkordersSql.h"
#include "FixWorkordersWrites.h"
#include "ReopenWorkOrder.h"
#include "core/AppError.h"
#include "core/AppState.h"
#include "core/ChangedElsewhere.h"
#include "core/ErrorReporting.h"
#include "core/Localizing.h"
#include "core/UserLevels.h"
#include "core/VbConvert.h"
#include "dlg_ReopenReason.h"
#include "history/frm_WorkOrderHistory.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/SharedConnection.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/TypedText.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OneAtATime.h"
#include "platform/ui/SteppedRead.h"
#include "reports/CellButtonDelegate.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <functional>
#include <utility>

namespace {

// Prefix of the handler names given to reportErrors, so each error names the handler it came from.
const QString kForm = QStringLiteral("frm_FixWorkorders.");
// wTag and the read-only item columns come first, grey; the fifth is the ship
// date when there is no customer column.
constexpr int kGreyColumns = 6;
constexpr int kTextLength = 64;

// Builds the handler name from its short form: "Form_Load" becomes "frm_FixWorkorders.Form_Load".
QString at(const char* handler) {
    return kForm + QLatin1String(handler);
}

// The cell button of the dates, and typed cells that take no more than their
// char(64) columns hold. Typing into a cell makes it a change to save.
class FixDelegate : public CellButtonDelegate {
public:
    FixDelegate(QObject* parent, std::function<void()> typing)
        : CellButtonDelegate(parent), mTyping(std::move(typing)) {}
    // Only line-edit editors get the length limit and the typing hook; any other editor the base
    // delegate makes is returned as it is.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = CellButtonDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            box->setMaxLength(kTextLength);
            // textEdited fires for the user's typing only, not for the text the editor opens with,
            // so opening a cell does not enable Save. The box is the connection's context, so the
            // hook goes when the editor does.
            QObject::connect(box, &QLineEdit::textEdited, box, [this] { mTyping(); });
        }
        return editor;
    }

private:
    std::function<void()> mTyping;
};

} // namespace

// mOnlyTags is stored before Form_Load runs, because startRead passes it to the query.
// buildControls must come first: the load uses the read, the buttons and the grid it creates.
frm_FixWorkorders::frm_FixWorkorders(QWidget* parent, const QStringList& onlyTags)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::WindowMaximizeButtonHint),
      mOnlyTags(onlyTags) {
    setObjectName(QStringLiteral("frm_FixWorkorders"));
    setWindowTitle(QStringLiteral("Fix Workorders"));
    buildControls();
    reportErrors(at("Form_Load"), [&] { Form_Load(); });
}

// The range check is needed because a delete or a reload can leave the current index past the last
// record.
void frm_FixWorkorders::cmd_History_Click() {
    const QModelIndex current = Grid->currentIndex();
    if (!rsWO.isOpen() || !current.isValid() || current.row() >= rsWO.recordCount())
        return;
    showWorkOrderHistory(this, tagOf(current.row()), workOrderOf(current.row()),
                         "frm_FixWorkorders.cmd_History_Click");
}

bool frm_FixWorkorders::allowed() {
    return isSetupLevel(appState().gUserLevel);
}

// The model is detached before the recordset is moved out. std::exchange leaves rsWO empty, so the
// model never points at the recordset that is handed to ui::closeInBackground.
frm_FixWorkorders::~frm_FixWorkorders() {
    mModel->show(nullptr, kGreyColumns);
    ui::closeInBackground(std::exchange(rsWO, db::Recordset()));
}

void frm_FixWorkorders::buildControls() {
    mModel = new FixWorkordersModel(this);
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(mModel);
    // "&Save" answers as soon as a cell is typed into: the save takes the cell.
    auto* delegate = new FixDelegate(Grid, [this] { cmd_OK->setEnabled(true); });
    Grid->setItemDelegate(delegate);
    // The current row stands out whole; the focus frame shows the current cell.
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // Rows are one line of the grid's font plus 6 pixels, and the user cannot resize them.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->horizontalHeader()->setSectionsClickable(true);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches Delete on the grid; eventFilter routes it to Grid_KeyDown.
    Grid->installEventFilter(this);

    cmd_OK = new QPushButton(QStringLiteral("&Save"));
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_OK->setEnabled(false);
    cmd_Cancel = new QPushButton(QStringLiteral("Close"));
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cmd_StopReading = new QPushButton(QStringLiteral("&Cancel"));
    cmd_StopReading->setObjectName(QStringLiteral("cmd_StopReading"));
    cmd_StopReading->setToolTip(QStringLiteral("Stop reading: keep the work orders read so far"));
    cmd_StopReading->hide();
    cmd_History = new QPushButton(QStringLiteral("&History..."));
    cmd_History->setObjectName(QStringLiteral("cmd_History"));
    cmd_History->setToolTip(QStringLiteral("Every change of the current work order"));
    cmd_Reopen = new QPushButton(QStringLiteral("&Reopen..."));
    cmd_Reopen->setObjectName(QStringLiteral("cmd_Reopen"));
    cmd_Reopen->setToolTip(QStringLiteral("Open the current work order again: it was closed by "
                                          "mistake"));
    // With auto-default off, no button takes the Return key when it gets focus.
    for (QPushButton* b : {cmd_OK, cmd_Cancel, cmd_StopReading, cmd_History, cmd_Reopen})
        b->setAutoDefault(false);

    // 60 twips are 4 pixels.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(cmd_StopReading);
    buttons->addWidget(cmd_History);
    buttons->addWidget(cmd_Reopen);
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmd_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    // As a popup, the calendar closes when the user clicks outside it; eventFilter sees the Hide
    // event and gives the focus back to the grid.
    Calendar->setWindowFlags(Qt::Popup);
    Calendar->hide();
    // The keys reach the calendar's day table, not the calendar itself.
    Calendar->installEventFilter(this);
    for (QWidget* part : Calendar->findChildren<QWidget*>())
        part->installEventFilter(this);

    mnuKill = new QMenu(QStringLiteral("Kill Workorder"), this);
    mnuKill->setObjectName(QStringLiteral("mnuKill"));
    mnuKillRow = mnuKill->addAction(QStringLiteral("Delete this workorder"));
    mnuKillRow->setObjectName(QStringLiteral("mnuKillRow"));

    // A text a cell cannot take is refused as the cell is left, and the cell
    // opens again with it.
    delegate->setCheck([this](const QModelIndex& index, const QString& text) {
        return refusalOf(index.row(), index.column(), text);
    });
    // A text is taken only when cellEdited returns true. An exception is reported, and false is
    // returned, so the cell is treated as not taken.
    mModel->setEditHandler([this](int row, int column, const QString& text) {
        return reportErrors(at("Grid_AfterColEdit"), false,
                            [&] { return cellEdited(row, column, text); });
    });
    // After any editor closes, Save is set from the queue again. This undoes the early enabling
    // that typing caused when nothing was queued.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] { showDirty(); });
    connect(delegate, &CellButtonDelegate::buttonClicked, this, [this](const QModelIndex& i) {
        reportErrors(at("Grid_ButtonClick"), [&] { Grid_ButtonClick(i); });
    });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { reportErrors(at("Grid_HeadClick"), [&] { Grid_HeadClick(c); }); });
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        reportErrors(at("Grid_MouseDown"), [&] { Grid_MouseDown(p); });
    });
    connect(mnuKillRow, &QAction::triggered, this,
            [this] { reportErrors(at("mnuKillRow_Click"), [&] { mnuKillRow_Click(); }); });
    // cmd_OK_Click reports its own errors around the write, so it is connected without a wrapper.
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
    connect(cmd_History, &QPushButton::clicked, this, &frm_FixWorkorders::cmd_History_Click);
    connect(cmd_Reopen, &QPushButton::clicked, this, &frm_FixWorkorders::cmd_Reopen_Click);
    // rowsArrived runs once for each batch read; readEnded runs when the read stops, with the
    // failure if there was one.
    mRead = new ui::SteppedRead(this);
    connect(mRead, &ui::SteppedRead::rowsArrived, this, &frm_FixWorkorders::rowsArrived);
    connect(mRead, &ui::SteppedRead::finished, this, &frm_FixWorkorders::readEnded);
    connect(cmd_StopReading, &QPushButton::clicked, this, &frm_FixWorkorders::StopReading);
    // Close goes through reject, which asks before discarding changes.
    connect(cmd_Cancel, &QPushButton::clicked, this,
            [this] { reportErrors(at("cmd_Cancel_Click"), [&] { reject(); }); });
}

// The window takes 95% of the screen's available width and 60% of its height, centred. For
// example, a 1920×1040 area gives 1824×624.
void frm_FixWorkorders::Form_Load() {
    mSortDescending = false;
    mDirty = false;
    setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(int(area.width() * 0.95), int(area.height() * 0.6));
        move(area.center() - rect().center());
    }
    startRead();
}

void frm_FixWorkorders::startRead() {
    AppState& s = appState();
    const QString sql = FixWorkordersSql::Form_Load(
        s.gSegregate, General::GetFldTitle(QStringLiteral("4201"), 7), s.gShowCustomerMenu,
        s.gSegregate.compare(QStringLiteral("QV"), Qt::CaseInsensitive) != 0, mOnlyTags);
    // A long history comes in steps: the first screenful at once, the window
    // answering while the rest is read.
    cmd_StopReading->show();
    mRead->start(hostdb::sharedConnection(), sql);
}

// The read is stopped first, so that no batch is appended to the recordset being replaced. The
// queue is then dropped and Save disabled, and the model is detached before rsWO is released. The
// sort is reset, so the next header click sorts ascending.
void frm_FixWorkorders::reloadRows() {
    StopReading();
    mPending.clear();
    showDirty();
    mModel->show(nullptr, kGreyColumns);
    ui::closeInBackground(std::exchange(rsWO, db::Recordset()));
    mSortDescending = false;
    mQueuedSortColumn = -1;
    startRead();
}

bool frm_FixWorkorders::isReading() const {
    return mRead->isRunning();
}

void frm_FixWorkorders::StopReading() {
    mRead->cancel();
}

// The first batch arrives while rsWO is still closed. It opens the recordset and binds the model,
// with editing off and the tag column hidden. Columns are fitted now only if the window is shown;
// otherwise the show event does it.
void frm_FixWorkorders::rowsArrived(const db::ResultPtr& rows) {
    const bool shown = reportErrors(at("Form_Load"), [&] {
        if (!rsWO.isOpen()) {
            rsWO = db::Recordset(rows, nullptr);
            mModel->setEditable(false);
            mModel->show(&rsWO, kGreyColumns);
            Grid->setColumnHidden(0, true);
            if (isVisible())
                fitColumns();
        } else {
            mModel->appendRows(rsWO, std::move(*rows));
        }
        showTitle();
    });
    // A batch that failed stops the read, so that no further rows are appended after the error.
    if (!shown)
        StopReading();
}

// Editing is enabled whether the read finished, failed or was stopped. The rows read so far can be
// changed in every case.
void frm_FixWorkorders::readEnded(std::exception_ptr failure) {
    cmd_StopReading->hide();
    if (failure)
        reportErrors(at("Form_Load"), [&] { std::rethrow_exception(failure); });
    mModel->setEditable(true);
    showTitle();
    // A header clicked during the read is applied now. mQueuedSortColumn is reset before the call,
    // so Grid_HeadClick sorts and does not queue again.
    if (mQueuedSortColumn >= 0 && rsWO.isOpen())
        reportErrors(at("Grid_HeadClick"),
                     [&] { Grid_HeadClick(std::exchange(mQueuedSortColumn, -1)); });
}

void frm_FixWorkorders::showTitle() {
    const QString caption = QStringLiteral("Fix Workorders");
    // The count is formatted in the user's locale, for example 1,200 in an English locale. It is 0
    // before the first batch.
    const QString count = Locale::userLocale().toString(rsWO.isOpen() ? rsWO.recordCount() : 0);
    if (isReading())
        setWindowTitle(
            caption + QStringLiteral(" - reading: %1 work orders so far").arg(count) +
            (mQueuedSortColumn >= 0 ? QStringLiteral(" (the sort follows)") : QString()));
    else if (mRead->wasCancelled())
        setWindowTitle(
            caption + QStringLiteral(" - stopped: only the %1 work orders read so far").arg(count));
    else
        setWindowTitle(caption);
}

// Columns are refitted, and the grid focused, each time the window is shown.
void frm_FixWorkorders::showEvent(QShowEvent* event) {
    ui::Screen::showEvent(event);
    reportErrors(at("Form_Activate"), [&] { Form_Activate(); });
}

void frm_FixWorkorders::Form_Activate() {
    fitColumns();
    Grid->setFocus();
}

void frm_FixWorkorders::fitColumns() {
    // Sized by the rows on screen: measuring all of a large history would
    // keep the user waiting for nothing.
    QHeaderView* header = Grid->horizontalHeader();
    // At most 200 rows are measured for each column. Column 0, the hidden tag, is skipped.
    header->setResizeContentsPrecision(200);
    for (int c = 1; c < mModel->columnCount(); ++c) {
        Grid->resizeColumnToContents(c);
        // Date columns are widened by 30% after fitting: a 80-pixel fit becomes 104.
        if (mModel->isDate(c))
            header->resizeSection(c, int(header->sectionSize(c) * 1.3));
    }
}

QString frm_FixWorkorders::tagOf(int row) const {
    return vb::CStr(rsWO.valueAt(row, 0));
}

// The column's caption serves as the field name. It goes into the SQL statements and the messages,
// and it is what the "ShipDate" comparisons match against.
QString frm_FixWorkorders::fieldOf(int column) const {
    return mModel->column(column).caption;
}

// For example, number 1234 and asset A-7 give "Work order 1234 of asset A-7". A blank number and a
// blank asset give "The work order". The result never starts blank, which reopenRow relies on.
QString frm_FixWorkorders::workOrderOf(int row) const {
    const int numberColumn = mModel->columnOf(QStringLiteral("WorkOrderNumber"));
    const QString number =
        numberColumn >= 0 ? vb::CStr(rsWO.valueAt(row, numberColumn)) : QString();
    // The asset number comes third, under the host's title.
    const QString asset = vb::CStr(rsWO.valueAt(row, 2));
    const QString what = number.trimmed().isEmpty() ? QStringLiteral("The work order")
                                                    : QStringLiteral("Work order ") + number;
    return asset.trimmed().isEmpty() ? what : what + QStringLiteral(" of asset ") + asset;
}

// The statements follow the queue's order. A cell changed again moves to the end, because
// queueCell takes out its old entry and appends a new one.
QStringList frm_FixWorkorders::pendingStatements() const {
    QStringList statements;
    for (const Pending& p : mPending)
        statements << p.statement;
    return statements;
}

void frm_FixWorkorders::showDirty() {
    mDirty = !mPending.isEmpty();
    cmd_OK->setEnabled(mDirty);
}

namespace {

// A null equals only a null. A date on either side compares both as dates, then a string on either
// side compares both as text, and anything else compares as numbers. For example, an int 5 and a
// double 5.0 are equal.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.metaType().id() == QMetaType::QDate || b.metaType().id() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

} // namespace

// Example: the cell reads 10. Typing 12 queues original 10. Typing 15 takes that entry out and
// queues 15, still guarded by 10. Typing 10 again takes the entry out and queues nothing, yet the
// grid shows 10.
void frm_FixWorkorders::queueCell(int row, int column, const QVariant& value,
                                  const QString& statement) {
    // The value the cell holds typed again changes nothing.
    if (sameValue(value, rsWO.valueAt(row, column)))
        return;
    const QString tag = tagOf(row);
    const QString field = fieldOf(column);
    // A cell changed again keeps one statement, guarded by the value first read.
    QVariant original = rsWO.valueAt(row, column);
    for (qsizetype i = 0; i < mPending.size(); ++i) {
        if (mPending[i].wTag == tag && mPending[i].field == field) {
            // The original is kept from the first entry, so the guard always checks the value read
            // from the database, not an earlier typed one.
            original = mPending.takeAt(i).originals.value(0).value;
            break;
        }
    }
    // Back to the value read, the cell has nothing to write.
    if (!sameValue(value, original))
        mPending << Pending{tag, field, statement, {{field, original}}, workOrderOf(row)};
    mModel->setCell(row, column, value);
    showDirty();
}

// Currency cells must read as an amount. Other non-date cells are always accepted, their length
// being limited by the editor. A blank date is accepted and becomes NULL.
QString frm_FixWorkorders::refusalOf(int row, int column, const QString& text) const {
    const QString field = fieldOf(column);
    if (mModel->column(column).currency) {
        if (TypedText::readAmount(text, Locale::userLocale()).isRefused())
            return TypedText::notANumber(field, text);
        return QString();
    }
    if (!mModel->isDate(column) || text.trimmed().isEmpty())
        return QString();
    const QDate date = typedDate(text);
    if (!date.isValid())
        return TypedText::notADate(field, text);
    // The bounds the date picker keeps.
    const QString shown = QStringLiteral("\"%1\"").arg(text.trimmed());
    // A ship date may not be later than today.
    if (field.compare(QStringLiteral("ShipDate"), Qt::CaseInsensitive) == 0) {
        if (date > Clock::today())
            return field + QStringLiteral(": ") + shown + QStringLiteral(" is after today.");
        return QString();
    }
    // Any other date may not be earlier than the row's ship date. Without a ship column, or with
    // an empty ship date, there is no bound.
    const int shipColumn = mModel->columnOf(QStringLiteral("ShipDate"));
    const QDate ship = shipColumn >= 0 ? rsWO.valueAt(row, shipColumn).toDate() : QDate();
    if (ship.isValid() && date < ship)
        return field + QStringLiteral(": ") + shown + QStringLiteral(" is before the ship date ") +
               mModel->displayText(row, shipColumn) + QLatin1Char('.');
    return QString();
}

QDate frm_FixWorkorders::typedDate(const QString& text) const {
    // As the grid shows dates, or as the database writes them.
    QString pattern = appState().gDateFormat;
    // With no date format set, the format of Localizing::DateFormatFor(0) is used.
    if (pattern.isEmpty())
        pattern = Localizing::DateFormatFor(0);
    const QDate shown = Locale::readDate(text, pattern, Locale::userLocale());
    return shown.isValid() ? shown
                           : Locale::readDate(text, QStringLiteral("yyyy-mm-dd"), QLocale::c());
}

// The refusal is checked again, so that nothing is queued for a text the cell cannot take.
bool frm_FixWorkorders::cellEdited(int row, int column, const QString& text) {
    if (!refusalOf(row, column, text).isEmpty())
        return false; // the cell's check has told the user
    const QString field = fieldOf(column);
    const QString tag = tagOf(row);
    const QLocale locale = Locale::userLocale();
    if (mModel->column(column).currency) {
        const TypedText::Number amount = TypedText::readAmount(text, locale);
        // A blank amount empties the cell. Otherwise the amount is written as a number with 4
        // decimals.
        if (amount.isBlank())
            queueCell(row, column, QVariant(), FixWorkordersSql::NullEdit(field, tag));
        else
            queueCell(
                row, column, amount.value,
                FixWorkordersSql::TypedEdit(field, TypedText::sqlNumber(amount.value, 4), tag));
    } else if (mModel->isDate(column)) {
        const QDate date = typedDate(text);
        // Only a blank text reaches here with an invalid date, because refusalOf has refused every
        // other unreadable date. It empties the cell.
        if (!date.isValid())
            queueCell(row, column, QVariant(), FixWorkordersSql::NullEdit(field, tag));
        else
            queueCell(row, column, date, FixWorkordersSql::PickerEdit(field, date, tag));
    } else {
        queueCell(row, column, text, FixWorkordersSql::TypedEdit(field, text, tag));
    }
    return true;
}

// The calendar keeps the same bounds as refusalOf. A ship date ranges from year 100 to today.
// Other dates range from the ship date, or from year 100, up to December of year 9999.
void frm_FixWorkorders::Grid_ButtonClick(const QModelIndex& index) {
    if (isReading() || !mModel->isDate(index.column()))
        return;
    const QDate today = Clock::today();
    const QDate cell = rsWO.valueAt(index.row(), index.column()).toDate();
    if (fieldOf(index.column()).compare(QStringLiteral("ShipDate"), Qt::CaseInsensitive) == 0) {
        Calendar->setDateRange(QDate(100, 1, 1), today);
        // A ship date that is empty or later than today opens the calendar on today.
        Calendar->setSelectedDate(cell.isValid() && cell <= today ? cell : today);
    } else {
        const QDate ship =
            rsWO.valueAt(index.row(), mModel->columnOf(QStringLiteral("ShipDate"))).toDate();
        Calendar->setDateRange(ship.isValid() ? ship : QDate(100, 1, 1), QDate(9999, 12, 1));
        // The calendar opens on the cell's date, or on today, moved up to the ship date if it is
        // earlier.
        QDate start = cell.isValid() ? cell : today;
        if (ship.isValid() && start < ship)
            start = ship;
        Calendar->setSelectedDate(start);
    }
    // The row and column are remembered for Calendar_KeyPress, which queues the picked date once
    // the popup is gone.
    mPickerRow = index.row();
    mPickerColumn = index.column();
    Grid->setCurrentIndex(index);
    const QRect cellRect = Grid->visualRect(index);
    // The popup is placed one pixel below the cell's bottom-left corner, in screen coordinates.
    Calendar->move(Grid->viewport()->mapToGlobal(cellRect.bottomLeft() + QPoint(0, 1)));
    Calendar->show();
    Calendar->raise();
    Calendar->setFocus();
}

void frm_FixWorkorders::Calendar_KeyPress(int key) {
    // Return or Enter queues the selected date. Escape only closes the popup.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QDate date = Calendar->selectedDate();
        Calendar->hide();
        queueCell(mPickerRow, mPickerColumn, date,
                  FixWorkordersSql::PickerEdit(fieldOf(mPickerColumn), date, tagOf(mPickerRow)));
    } else {
        Calendar->hide();
    }
    Grid->setFocus();
}

// Delete empties a typed or date cell by queueing a NULL statement. It does nothing during the
// read or on a read-only column. No refusal check is made.
void frm_FixWorkorders::Grid_KeyDown() {
    const QModelIndex current = Grid->currentIndex();
    // A read-only cell has nothing to empty.
    if (isReading() || !current.isValid() || current.column() < 0 ||
        !(mModel->isTyped(current.column()) || mModel->isDate(current.column())))
        return;
    queueCell(current.row(), current.column(), QVariant(),
              FixWorkordersSql::NullEdit(fieldOf(current.column()), tagOf(current.row())));
}

// A right-click on a cell makes it current first. On an empty area, the menu opens for the cell
// that is already current, if there is one.
void frm_FixWorkorders::Grid_MouseDown(const QPoint& pos) {
    if (isReading())
        return;
    const QModelIndex index = Grid->indexAt(pos);
    if (index.isValid())
        Grid->setCurrentIndex(index);
    if (Grid->currentIndex().isValid())
        mnuKill->popup(Grid->viewport()->mapToGlobal(pos));
}

// The delete carries an empty field and a guard on column 1, the status, and on every typed or
// date column. Any queued edit of those fields is removed, and its first-read original is used.
// For example, a cost read as 10 and queued as 12 is guarded as 10.
void frm_FixWorkorders::mnuKillRow_Click() {
    // A cell still open in its editor is taken first.
    if (!ui::TypedCellDelegate::commitOpenEditor(Grid))
        return;
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= rsWO.recordCount())
        return;
    if (ui::msgBox(QStringLiteral("Really delete workorder?"), ui::Buttons::OkCancel,
                   ui::Icon::Information, QStringLiteral("Warning...")) != ui::Answer::Ok)
        return;
    const QString tag = tagOf(row);
    // The row goes only as it was read: its status and every cell that can be
    // changed here, the changes queued for it giving way to the delete.
    Pending doomed{tag, QString(), FixWorkordersSql::mnuKillRow(tag), {}, workOrderOf(row)};
    for (int c = 1; c < mModel->columnCount(); ++c) {
        const QString field = fieldOf(c);
        if (c != 1 && !mModel->isTyped(c) && !mModel->isDate(c))
            continue;
        QVariant original = rsWO.valueAt(row, c);
        for (qsizetype i = 0; i < mPending.size(); ++i)
            if (mPending[i].wTag == tag && mPending[i].field == field)
                original = mPending.takeAt(i--).originals.value(0).value;
        doomed.originals.append({field, original});
    }
    mPending << doomed;
    // The recordset's position counts from 1, so grid row 0 is position 1.
    rsWO.setAbsolutePosition(row + 1);
    rsWO.deleteCurrent();
    mModel->refresh();
    showDirty();
    // The same row number stays current, or the new last row when the deleted one was last.
    if (rsWO.recordCount() > 0)
        Grid->setCurrentIndex(mModel->index(std::min(row, rsWO.recordCount() - 1), 1));
}

// During the read, the click is only remembered, and the last click wins. readEnded applies it
// when the read ends.
void frm_FixWorkorders::Grid_HeadClick(int column) {
    if (isReading()) {
        mQueuedSortColumn = column;
        showTitle();
        return;
    }
    // One direction flag serves every column and flips on each click. Clicking A sorts it
    // ascending, A again sorts it descending, and then B sorts ascending.
    const QString sortText = QLatin1Char('[') + fieldOf(column) + QLatin1Char(']') +
                             (mSortDescending ? QStringLiteral(" DESC") : QString());
    mSortDescending = !mSortDescending;
    ui::BusyPointer busy;
    // The leftmost visible column stays current after the sort. It is never the hidden tag column
    // 0.
    const int firstColumn = Grid->horizontalHeader()->logicalIndexAt(0);
    Grid->setUpdatesEnabled(false);
    rsWO.setSort(sortText);
    mModel->refresh();
    Grid->setCurrentIndex(mModel->index(0, std::max(1, firstColumn)));
    Grid->scrollToTop();
    Grid->setUpdatesEnabled(true);
}

void frm_FixWorkorders::cmd_OK_Click() {
    // mSaving stops a second save, or a reopen, from starting while this one runs, for instance
    // during the pause below.
    const ui::OneAtATime once(mSaving);
    if (!once)
        return;
    // The cell being typed in is part of the save, or stops it when refused.
    if (!ui::TypedCellDelegate::commitOpenEditor(Grid))
        return;
    // Save may have been enabled by typing that queued nothing; the button is only set back.
    if (mPending.isEmpty()) {
        showDirty();
        return;
    }
    cmd_OK->setEnabled(false);
    ui::BusyPointer busy;
    QString failed;
    bool conflict = false;
    const bool saved = reportErrors(at("cmd_OK_Click"), [&] {
        QList<FixWorkordersWrites::Change> changes;
        for (const Pending& change : mPending)
            changes << FixWorkordersWrites::Change{change.wTag, change.statement, change.originals,
                                                   change.workOrder};
        try {
            // write fills failed with the change it could not write, for the messages below.
            FixWorkordersWrites::write(hostdb::sharedConnection(), changes, &failed);
        } catch (const db::DbError& e) {
            if (db::isChangedElsewhere(e)) {
                conflict = true;
                return;
            }
            // Nothing of the save stays done; the user learns which change the
            // database refused and keeps every change for another try.
            throw AppError(e.number(), e.description() +
                                           QStringLiteral("\n\nNothing was saved. Refused: ") +
                                           failed);
        }
    });
    // Every change stays queued and Save enabled. The busy pointer is cleared before the question
    // is asked.
    if (conflict) {
        showDirty();
        ui::setBusy(false);
        // Yes shows the work orders as stored now; No keeps the changes, so
        // that the user can put the cell back and save the others.
        if (ChangedElsewhere::offerReload(failed))
            reloadRows();
        return;
    }
    const QString colour =
        saved ? QStringLiteral("rgb(0, 192, 0)") : QStringLiteral("rgb(224, 0, 0)");
    // The button flashes green for 1000 ms after a save, or red for 1200 ms after a failure. A
    // failed save keeps the queue.
    cmd_OK->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
    cmd_OK->repaint();
    ui::pause(saved ? 1000 : 1200);
    cmd_OK->setStyleSheet(QString());
    // The values saved are what later changes are checked against: the grid
    // holds them already.
    if (saved)
        mPending.clear();
    showDirty();
}

void frm_FixWorkorders::cmd_Reopen_Click() {
    // mSaving is shared with cmd_OK_Click, so a reopen never overlaps a save. allowed() is checked
    // here as well.
    const ui::OneAtATime once(mSaving);
    if (!once || !allowed() || isReading())
        return;
    if (!ui::TypedCellDelegate::commitOpenEditor(Grid))
        return;
    const QModelIndex current = Grid->currentIndex();
    if (!rsWO.isOpen() || !current.isValid() || current.row() >= rsWO.recordCount())
        return;
    cmd_Reopen->setEnabled(false);
    // reportErrors catches any failure, so the button is always enabled again.
    reportErrors(at("cmd_Reopen_Click"), [&] { reopenRow(current.row()); });
    cmd_Reopen->setEnabled(true);
}

void frm_FixWorkorders::reopenRow(int row) {
    const QString what = workOrderOf(row);
    const QVariant statusShown = rsWO.valueAt(row, 1);
    // The status shown in column 1 must read "closed", ignoring case and surrounding spaces.
    if (vb::CStr(statusShown).trimmed().compare(QLatin1String("closed"), Qt::CaseInsensitive) !=
        0) {
        ui::msgBox(what + QStringLiteral(" is not closed: only a closed work order can be "
                                         "reopened."),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Reopen"));
        return;
    }
    // The reopen is written at once; changes waiting for "&Save" would be
    // checked against values it has changed.
    if (!mPending.isEmpty()) {
        ui::msgBox(QStringLiteral("Save the changes first: a reopen is written at once."),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Reopen"));
        return;
    }
    db::Connection& conn = hostdb::sharedConnection();
    // The stored status and final cost must still match the grid. A missing row or a difference
    // offers a reload instead of reopening.
    const std::optional<ReopenWorkOrder::AsRead> stored = ReopenWorkOrder::read(conn, tagOf(row));
    const int costColumn = mModel->columnOf(QStringLiteral("FinalCost"));
    if (!stored || !sameValue(stored->status, statusShown) ||
        (costColumn >= 0 && !sameValue(stored->finalCost, rsWO.valueAt(row, costColumn)))) {
        if (ChangedElsewhere::offerReload(what))
            reloadRows();
        return;
    }
    QString question = QStringLiteral("Reopen %1?\n\nIt becomes open again: its receive date, "
                                      "final cost and certificate number are cleared and its "
                                      "item's status is set as at shipping.")
                           .arg(what.at(0).toLower() + what.mid(1));
    if (stored->calibrationDate.isValid())
        question += QStringLiteral("\n\nA calibration record of %1 was written for it; it stays.")
                        .arg(Locale::formatDate(stored->calibrationDate, appState().gDateFormat,
                                                Locale::userLocale()));
    dlg_ReopenReason ask(question, this);
    // Both Cancel and an empty reason stop here with nothing written.
    if (ui::execModal(ask) != QDialog::Accepted || ask.reason().isEmpty())
        return;

    ui::BusyPointer busy;
    const ReopenWorkOrder::Result result = ReopenWorkOrder::reopen(
        conn, *stored, ask.reason(), ReopenWorkOrder::itemStatusOfOptions());
    switch (result.kind) {
    case ReopenWorkOrder::Result::Kind::Reopened:
        // The grid's status and final cost are set to match the reopened row without a reload.
        mModel->setCell(row, 1, QStringLiteral("Open"));
        if (costColumn >= 0)
            mModel->setCell(row, costColumn, QVariant());
        break;
    case ReopenWorkOrder::Result::Kind::ChangedElsewhere:
        // The busy pointer is cleared before each message box or question that follows.
        ui::setBusy(false);
        if (ChangedElsewhere::offerReload(what))
            reloadRows();
        break;
    case ReopenWorkOrder::Result::Kind::OtherOpen: {
        ui::setBusy(false);
        const QString other = result.otherWorkOrder.isEmpty()
                                  ? QStringLiteral("another work order")
                                  : QStringLiteral("work order ") + result.otherWorkOrder;
        const QString shipped =
            result.otherShipDate.isValid()
                ? QStringLiteral(", shipped ") + Locale::formatDate(result.otherShipDate,
                                                                    appState().gDateFormat,
                                                                    Locale::userLocale())
                : QString();
        ui::msgBox(what + QStringLiteral(" was not reopened: its item is out with ") + other +
                       shipped +
                       QStringLiteral(", and an item can have only one open work order. Close "
                                      "that one first.\n\nNothing was changed."),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Reopen"));
        break;
    }
    }
}

bool frm_FixWorkorders::eventFilter(QObject* watched, QEvent* event) {
    // Return, Enter and Escape are taken from the calendar and all of its parts. Other keys reach
    // the day table as usual.
    if (watched == Calendar ||
        (watched->isWidgetType() && Calendar->isAncestorOf(static_cast<QWidget*>(watched)))) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                reportErrors(at("Calendar_KeyPress"), [&] { Calendar_KeyPress(key); });
                return true;
            }
        } else if (watched == Calendar && event->type() == QEvent::Hide) {
            Grid->setFocus();
        }
        return false;
    }
    // Only Delete pressed on the grid itself is caught. While an editor is open the keys go to the
    // editor, so Delete still erases text there.
    if (watched == Grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        reportErrors(at("Grid_KeyDown"), [&] { Grid_KeyDown(); });
        return true;
    }
    return false;
}

void frm_FixWorkorders::reject() {
    // A cell still being typed in counts as a change; refused, it keeps the
    // window open with its text.
    if (!ui::TypedCellDelegate::commitOpenEditor(Grid))
        return;
    // The question defaults to Cancel, so the changes are kept unless the user picks OK.
    if (mDirty && ui::msgBox(QStringLiteral("Really discard changes?"), ui::Buttons::OkCancel,
                             ui::Icon::Information, QStringLiteral("Warning..."),
                             ui::Answer::Cancel) != ui::Answer::Ok)
        return;
    // The read is stopped and the model detached before the window closes.
    StopReading();
    Calendar->hide();
    mModel->show(nullptr, kGreyColumns);
    ui::Screen::reject();
}
