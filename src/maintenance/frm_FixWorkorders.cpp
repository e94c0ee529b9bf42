#include "frm_FixWorkorders.h"

#include "FixWorkordersModel.h"
#include "FixWorkordersSql.h"
#include "MoneyText.h"
#include "core/AppError.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "core/VbConvert.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/SharedConnection.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ImageList.h"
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
#include <utility>

namespace {

const QString kForm = QStringLiteral("frm_FixWorkorders.");
// wTag and the read-only item columns come first, grey; the fifth is the ship
// date when there is no customer column.
constexpr int kGreyColumns = 6;
constexpr int kTextLength = 64;

QString at(const char* handler) {
    return kForm + QLatin1String(handler);
}

// The cell button of the dates, and typed cells that take no more than their
// char(64) columns hold.
class FixDelegate : public CellButtonDelegate {
public:
    using CellButtonDelegate::CellButtonDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = CellButtonDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor))
            box->setMaxLength(kTextLength);
        return editor;
    }
};

} // namespace

frm_FixWorkorders::frm_FixWorkorders(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("frm_FixWorkorders"));
    setWindowTitle(QStringLiteral("Fix Workorders"));
    buildControls();
    reportErrors(at("Form_Load"), [&] { Form_Load(); });
}

frm_FixWorkorders::~frm_FixWorkorders() {
    mModel->show(nullptr, kGreyColumns);
    ui::closeInBackground(std::exchange(rsWO, db::Recordset()));
}

void frm_FixWorkorders::buildControls() {
    mModel = new FixWorkordersModel(this);
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(mModel);
    auto* delegate = new FixDelegate(Grid);
    Grid->setItemDelegate(delegate);
    // The current row stands out whole; the focus frame shows the current cell.
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->horizontalHeader()->setSectionsClickable(true);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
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
    for (QPushButton* b : {cmd_OK, cmd_Cancel, cmd_StopReading})
        b->setAutoDefault(false);

    // 60 twips are 4 pixels.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(cmd_StopReading);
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

    mModel->setEditHandler([this](int row, int column, const QString& text) {
        return reportErrors(at("Grid_AfterColEdit"), false,
                            [&] { return cellEdited(row, column, text); });
    });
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
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
    mRead = new ui::SteppedRead(this);
    connect(mRead, &ui::SteppedRead::rowsArrived, this, &frm_FixWorkorders::rowsArrived);
    connect(mRead, &ui::SteppedRead::finished, this, &frm_FixWorkorders::readEnded);
    connect(cmd_StopReading, &QPushButton::clicked, this, &frm_FixWorkorders::StopReading);
    connect(cmd_Cancel, &QPushButton::clicked, this,
            [this] { reportErrors(at("cmd_Cancel_Click"), [&] { reject(); }); });
}

void frm_FixWorkorders::Form_Load() {
    mSortDescending = false;
    mDirty = false;
    setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(int(area.width() * 0.95), int(area.height() * 0.6));
        move(area.center() - rect().center());
    }
    AppState& s = appState();
    const QString sql = FixWorkordersSql::Form_Load(
        s.gSegregate, General::GetFldTitle(QStringLiteral("4201"), 7), s.gShowCustomerMenu,
        s.gSegregate.compare(QStringLiteral("QV"), Qt::CaseInsensitive) != 0);
    // A long history comes in steps: the first screenful at once, the window
    // answering while the rest is read.
    cmd_StopReading->show();
    mRead->start(hostdb::sharedConnection(), sql);
}

bool frm_FixWorkorders::isReading() const {
    return mRead->isRunning();
}

void frm_FixWorkorders::StopReading() {
    mRead->cancel();
}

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
    if (!shown)
        StopReading();
}

void frm_FixWorkorders::readEnded(std::exception_ptr failure) {
    cmd_StopReading->hide();
    if (failure)
        reportErrors(at("Form_Load"), [&] { std::rethrow_exception(failure); });
    mModel->setEditable(true);
    showTitle();
    if (mQueuedSortColumn >= 0 && rsWO.isOpen())
        reportErrors(at("Grid_HeadClick"),
                     [&] { Grid_HeadClick(std::exchange(mQueuedSortColumn, -1)); });
}

void frm_FixWorkorders::showTitle() {
    const QString caption = QStringLiteral("Fix Workorders");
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
    header->setResizeContentsPrecision(200);
    for (int c = 1; c < mModel->columnCount(); ++c) {
        Grid->resizeColumnToContents(c);
        if (mModel->isDate(c))
            header->resizeSection(c, int(header->sectionSize(c) * 1.3));
    }
}

QString frm_FixWorkorders::tagOf(int row) const {
    return vb::CStr(rsWO.valueAt(row, 0));
}

QString frm_FixWorkorders::fieldOf(int column) const {
    return mModel->column(column).caption;
}

void frm_FixWorkorders::queue(const QString& statement) {
    mPendingSQL << statement;
    mDirty = true;
    cmd_OK->setEnabled(true);
}

bool frm_FixWorkorders::cellEdited(int row, int column, const QString& text) {
    QVariant value = text;
    QString written = text;
    if (mModel->column(column).currency) {
        const QLocale locale = Locale::userLocale();
        const auto number = MoneyText::parse(text, locale);
        if (!number) {
            ui::msgBox(QStringLiteral("\"%1\" is not an amount. Type a number such as %2.")
                           .arg(text, locale.toString(1300.5, 'f', 2)),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Warning..."));
            return false;
        }
        value = *number;
        written = MoneyText::sqlText(*number);
    }
    const QString statement = FixWorkordersSql::TypedEdit(fieldOf(column), written, tagOf(row));
    mModel->setCell(row, column, value);
    queue(statement);
    return true;
}

void frm_FixWorkorders::Grid_ButtonClick(const QModelIndex& index) {
    if (isReading() || !mModel->isDate(index.column()))
        return;
    const QDate today = Clock::today();
    const QDate cell = rsWO.valueAt(index.row(), index.column()).toDate();
    if (fieldOf(index.column()).compare(QStringLiteral("ShipDate"), Qt::CaseInsensitive) == 0) {
        Calendar->setDateRange(QDate(100, 1, 1), today);
        Calendar->setSelectedDate(cell.isValid() && cell <= today ? cell : today);
    } else {
        const QDate ship =
            rsWO.valueAt(index.row(), mModel->columnOf(QStringLiteral("ShipDate"))).toDate();
        Calendar->setDateRange(ship.isValid() ? ship : QDate(100, 1, 1), QDate(9999, 12, 1));
        QDate start = cell.isValid() ? cell : today;
        if (ship.isValid() && start < ship)
            start = ship;
        Calendar->setSelectedDate(start);
    }
    mPickerRow = index.row();
    mPickerColumn = index.column();
    Grid->setCurrentIndex(index);
    const QRect cellRect = Grid->visualRect(index);
    Calendar->move(Grid->viewport()->mapToGlobal(cellRect.bottomLeft() + QPoint(0, 1)));
    Calendar->show();
    Calendar->raise();
    Calendar->setFocus();
}

void frm_FixWorkorders::Calendar_KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QDate date = Calendar->selectedDate();
        Calendar->hide();
        const QString statement =
            FixWorkordersSql::PickerEdit(fieldOf(mPickerColumn), date, tagOf(mPickerRow));
        mModel->setCell(mPickerRow, mPickerColumn, date);
        queue(statement);
    } else {
        Calendar->hide();
    }
    Grid->setFocus();
}

void frm_FixWorkorders::Grid_KeyDown() {
    const QModelIndex current = Grid->currentIndex();
    // A read-only cell has nothing to empty.
    if (isReading() || !current.isValid() || current.column() < 0 ||
        !(mModel->isTyped(current.column()) || mModel->isDate(current.column())))
        return;
    const QString statement =
        FixWorkordersSql::NullEdit(fieldOf(current.column()), tagOf(current.row()));
    mModel->setCell(current.row(), current.column(), QVariant());
    queue(statement);
}

void frm_FixWorkorders::Grid_MouseDown(const QPoint& pos) {
    if (isReading())
        return;
    const QModelIndex index = Grid->indexAt(pos);
    if (index.isValid())
        Grid->setCurrentIndex(index);
    if (Grid->currentIndex().isValid())
        mnuKill->popup(Grid->viewport()->mapToGlobal(pos));
}

void frm_FixWorkorders::mnuKillRow_Click() {
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= rsWO.recordCount())
        return;
    if (ui::msgBox(QStringLiteral("Really delete workorder?"), ui::Buttons::OkCancel,
                   ui::Icon::Information, QStringLiteral("Warning...")) != ui::Answer::Ok)
        return;
    // A cell still open in its editor is taken first: it loses the focus.
    Grid->setFocus();
    const QString statement = FixWorkordersSql::mnuKillRow(tagOf(row));
    rsWO.setAbsolutePosition(row + 1);
    rsWO.deleteCurrent();
    mModel->refresh();
    queue(statement);
    if (rsWO.recordCount() > 0)
        Grid->setCurrentIndex(mModel->index(std::min(row, rsWO.recordCount() - 1), 1));
}

void frm_FixWorkorders::Grid_HeadClick(int column) {
    if (isReading()) {
        mQueuedSortColumn = column;
        showTitle();
        return;
    }
    const QString sortText = QLatin1Char('[') + fieldOf(column) + QLatin1Char(']') +
                             (mSortDescending ? QStringLiteral(" DESC") : QString());
    mSortDescending = !mSortDescending;
    ui::BusyPointer busy;
    const int firstColumn = Grid->horizontalHeader()->logicalIndexAt(0);
    Grid->setUpdatesEnabled(false);
    rsWO.setSort(sortText);
    mModel->refresh();
    Grid->setCurrentIndex(mModel->index(0, std::max(1, firstColumn)));
    Grid->scrollToTop();
    Grid->setUpdatesEnabled(true);
}

void frm_FixWorkorders::cmd_OK_Click() {
    if (mPendingSQL.isEmpty())
        return;
    ui::BusyPointer busy;
    db::Connection& conn = hostdb::sharedConnection();
    QString failed;
    const bool saved = reportErrors(at("cmd_OK_Click"), [&] {
        conn.beginTrans();
        try {
            for (const QString& statement : mPendingSQL) {
                failed = statement.trimmed();
                conn.execute(statement);
            }
            conn.commitTrans();
        } catch (const db::DbError& e) {
            ignoreErrors([&] { conn.rollbackTrans(); });
            // Nothing of the save stays done; the user learns which change the
            // database refused and keeps every change for another try.
            throw AppError(e.number(), e.description() +
                                           QStringLiteral("\n\nNothing was saved. "
                                                          "Refused: ") +
                                           failed);
        } catch (...) {
            ignoreErrors([&] { conn.rollbackTrans(); });
            throw;
        }
    });
    const QString colour =
        saved ? QStringLiteral("rgb(0, 192, 0)") : QStringLiteral("rgb(224, 0, 0)");
    cmd_OK->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
    cmd_OK->repaint();
    ui::pause(saved ? 1000 : 1200);
    cmd_OK->setStyleSheet(QString());
    if (!saved)
        return;
    mPendingSQL.clear();
    mDirty = false;
    cmd_OK->setEnabled(false);
}

bool frm_FixWorkorders::eventFilter(QObject* watched, QEvent* event) {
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
    if (watched == Grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        reportErrors(at("Grid_KeyDown"), [&] { Grid_KeyDown(); });
        return true;
    }
    return false;
}

void frm_FixWorkorders::reject() {
    if (mDirty && ui::msgBox(QStringLiteral("Really discard changes?"), ui::Buttons::OkCancel,
                             ui::Icon::Information, QStringLiteral("Warning..."),
                             ui::Answer::Cancel) != ui::Answer::Ok)
        return;
    StopReading();
    Calendar->hide();
    mModel->show(nullptr, kGreyColumns);
    ui::Screen::reject();
}
