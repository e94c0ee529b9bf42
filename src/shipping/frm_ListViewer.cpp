/*
 * A modal list picker: it reads the rows of appState().gListSQL in steps through a
 * ui::SteppedRead, shows them in a table whose header carries a filter bar, and hands the chosen
 * rows back in gListKey and gListRow. The constructor builds the widgets and runs Form_Load, which
 * starts the read. The first batch of rows becomes mRows and the model's recordset, and later
 * batches are appended to it. readEnded re-enables filtering and applies any sort clicked during
 * the read. Filtering and sorting set the recordset's filter or sort text and refresh the model.
 * OK fills both results from the selection; Cancel, Escape and the close box empty them.
 */
#include "frm_ListViewer.h"

#include "ShippingPictures.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/SqlText.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/SteppedRead.h"
#include "platform/ui/Ui.h"
#include "reports/FilterHeader.h"
#include "reports/ReportTableModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Ends each chosen row in gListRow, but only when more than one row is chosen in extended mode.
const QString kCrLf = QStringLiteral("\r\n");

// The place an error is reported under: "frm_ListViewer." plus the handler's name, e.g.
// "frm_ListViewer.cmd_OK_Click".
QString location(const char* handler) {
    return QStringLiteral("frm_ListViewer.") + QLatin1String(handler);
}

// Splits and joins fields and keys: the application's gFieldSep, or character 31 when gFieldSep is
// empty, so splitting and joining never use an empty separator.
QString fieldSeparator() {
    const QString sep = appState().gFieldSep;
    return sep.isEmpty() ? QString(QChar(31)) : sep;
}

// Both the main Return key and the keypad Enter act as OK.
bool isReturn(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

// A dialog with a title, system menu and close box only. The model and the stepped reader are
// children of this screen, so they are destroyed with it.
frm_ListViewer::frm_ListViewer(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint),
      mModel(new ReportTableModel(this)), mRead(new ui::SteppedRead(this)) {
    setObjectName(QStringLiteral("frm_ListViewer"));
    setSizeGripEnabled(true);
    // The window can shrink to no less than 3000 by 3000 twips.
    setMinimumSize(Twips::toPixels(3000, 3000));

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The FilterHeader replaces the table's default header, so the filter cells and
    // Grid_HeadClick's sorting both come from this one header.
    GridHeader = new FilterHeader(Grid);
    GridHeader->setObjectName(QStringLiteral("GridHeader"));
    Grid->setHorizontalHeader(GridHeader);
    Grid->setModel(mModel);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    // Each row is the font's height plus 6 pixels, whatever the contents.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    // Grid's key presses reach eventFilter before the table view sees them, for Escape, Enter,
    // Ctrl+Home and Ctrl+End.
    Grid->installEventFilter(this);

    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* bar = new QHBoxLayout(ToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    chk_EnableFilter = new QToolButton(ToolBar);
    chk_EnableFilter->setObjectName(QStringLiteral("chk_EnableFilter"));
    chk_EnableFilter->setText(QStringLiteral("&Filter"));
    chk_EnableFilter->setCheckable(true);
    chk_EnableFilter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmd_OK = new QPushButton(QStringLiteral("&OK"), ToolBar);
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), ToolBar);
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cmd_StopReading = new QPushButton(QStringLiteral("Stop &reading"), ToolBar);
    cmd_StopReading->setObjectName(QStringLiteral("cmd_StopReading"));
    cmd_StopReading->setToolTip(QStringLiteral("Keep the rows read so far"));
    cmd_StopReading->hide();
    // No button becomes the default on focus, so Enter reaches keyPressEvent or eventFilter, which
    // send it to cmd_OK_Click.
    for (QPushButton* b : {cmd_OK, cmd_Cancel, cmd_StopReading})
        b->setAutoDefault(false);
    bar->addWidget(chk_EnableFilter);
    bar->addWidget(cmd_StopReading);
    bar->addStretch();
    bar->addWidget(cmd_OK);
    bar->addWidget(cmd_Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Grid, 1);
    layout->addWidget(ToolBar);

    connect(cmd_OK, &QPushButton::clicked, this, &frm_ListViewer::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_ListViewer::cmd_Cancel_Click);
    connect(chk_EnableFilter, &QToolButton::toggled, this, &frm_ListViewer::chk_EnableFilter_Click);
    connect(GridHeader, &QHeaderView::sectionClicked, this, &frm_ListViewer::Grid_HeadClick);
    connect(GridHeader, &FilterHeader::filterChanged, this, &frm_ListViewer::Grid_FilterChange);
    connect(cmd_StopReading, &QPushButton::clicked, this, &frm_ListViewer::StopReading);
    connect(mRead, &ui::SteppedRead::rowsArrived, this, &frm_ListViewer::rowsArrived);
    connect(mRead, &ui::SteppedRead::finished, this, &frm_ListViewer::readEnded);

    // Form_Load runs inside the constructor; an exception from it is reported and the screen is
    // still made, with no read started if it failed before mRead->start.
    reportErrors(location("Form_Load"), [&] { Form_Load(); });
}

frm_ListViewer::~frm_ListViewer() {
    // The read is cancelled first, so no further batch is appended to mRows while it is taken
    // down.
    StopReading();
    // The model reads the rows; it lets go of them before they close.
    mModel->setRecordset(nullptr);
    // mRows is swapped for an empty recordset and the old one is handed to ui::closeInBackground;
    // the model already points at nothing.
    ui::closeInBackground(std::exchange(mRows, db::Recordset()));
}

void frm_ListViewer::setExtendedSelection(bool extended) {
    // mExtended also decides how cmd_OK_Click fills gListKey and gListRow.
    mExtended = extended;
    Grid->setSelectionMode(extended ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
}

void frm_ListViewer::setToolBarOnTop(bool top) {
    // Relies on the constructor's QVBoxLayout, which holds Grid then ToolBar. Once ToolBar is
    // removed, index 0 puts it above Grid and index 1 below.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->removeWidget(ToolBar);
    layout->insertWidget(top ? 0 : 1, ToolBar);
}

void frm_ListViewer::Form_Load() {
    AppState& s = appState();
    ui::BusyPointer busy;
    setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
    chk_EnableFilter->setIcon(ShippingPictures::icon(QStringLiteral("Funnel")));
    cmd_OK->setIcon(ShippingPictures::icon(QStringLiteral("OK")));
    cmd_Cancel->setIcon(ShippingPictures::icon(QStringLiteral("Cancel")));

    // Cleared at once, so no key from an earlier pick is left while this list is open.
    s.gListKey.clear();
    // gListHideCols holds column captions joined by the field separator. It is read once and then
    // cleared, so the next list hides nothing unless its caller sets it again.
    if (!s.gListHideCols.isEmpty())
        mHiddenColumns = s.gListHideCols.split(fieldSeparator());
    s.gListHideCols.clear();
    // A long list comes in steps: the first screenful at once, the window
    // answering while the rest is read.
    cmd_StopReading->show();
    // Filtering waits until readEnded, so a filter is never set on a recordset that is still
    // growing.
    chk_EnableFilter->setEnabled(false);
    // Batches arrive through rowsArrived and the end (or a failure) through readEnded.
    mRead->start(hostdb::sharedConnection(), s.gListSQL);
}

bool frm_ListViewer::isReading() const {
    return mRead->isRunning();
}

void frm_ListViewer::StopReading() {
    mRead->cancel();
}

// The first batch creates the recordset, and every later batch is appended. If handling a batch
// throws, the read is stopped, so one fault is not reported again for each batch that follows.
void frm_ListViewer::rowsArrived(const db::ResultPtr& rows) {
    const bool shown = reportErrors(location("Form_Load"), [&] {
        if (!mRows.isOpen())
            showFirstRows(rows);
        else
            mModel->appendRows(mRows, std::move(*rows));
        showTitle();
    });
    if (!shown)
        StopReading();
}

void frm_ListViewer::showFirstRows(const db::ResultPtr& rows) {
    mRows = db::Recordset(rows, nullptr);
    mModel->setRecordset(&mRows);
    // A hidden caption that names no column (columnOf gives -1) is skipped.
    for (const QString& name : mHiddenColumns) {
        const int c = mModel->columnOf(name);
        if (c >= 0)
            Grid->setColumnHidden(c, true);
    }
    // Every TinyInt column is shown centred; other columns are not.
    for (int c = 0; c < mModel->columnCount(); ++c)
        mModel->setCentred(c, mRows.field(c).type == db::FieldType::TinyInt);
    // When the screen is already showing, showEvent's Form_Activate ran over an empty model. It
    // runs again so that row 0 is selected and the columns are sized from real rows.
    if (isVisible())
        Form_Activate();
}

// failure holds the read's exception, if there was one. It is rethrown inside reportErrors so that
// it is reported like any handler's error. showTitle then replaces the "reading" caption with the
// stopped or plain one.
void frm_ListViewer::readEnded(std::exception_ptr failure) {
    cmd_StopReading->hide();
    chk_EnableFilter->setEnabled(true);
    if (failure)
        reportErrors(location("Form_Load"), [&] { std::rethrow_exception(failure); });
    showTitle();
    // Only the last header clicked during the read is applied. The queue is reset to -1 before the
    // call, so the sort runs once.
    if (mQueuedSortColumn >= 0)
        Grid_HeadClick(std::exchange(mQueuedSortColumn, -1));
}

void frm_ListViewer::showTitle() {
    // The caller names the list once this screen is made, before it shows.
    if (mCaption.isNull())
        mCaption = windowTitle();
    // For example, a caption "Items" with 400 rows read gives "Items - reading: 400 rows so far"
    // while reading and "Items - stopped: only the 400 rows read" after Stop reading.
    const QString count = QString::number(mRows.isOpen() ? mRows.recordCount() : 0);
    if (isReading())
        setWindowTitle(mCaption + QStringLiteral(" - reading: %1 rows so far").arg(count));
    else if (mRead->wasCancelled())
        setWindowTitle(mCaption + QStringLiteral(" - stopped: only the %1 rows read").arg(count));
    else
        setWindowTitle(mCaption);
}

void frm_ListViewer::showEvent(QShowEvent* event) {
    ui::Screen::showEvent(event);
    // The screen is centred each time it shows, before row 0 is selected.
    General::CenterForm(*this);
    reportErrors(location("Form_Activate"), [&] { Form_Activate(); });
}

void frm_ListViewer::Form_Activate() {
    // Row 0 is selected at once, so Enter right away picks the first row.
    if (mModel->rowCount() > 0) {
        Grid->setCurrentIndex(mModel->index(0, 0));
        Grid->selectRow(0);
    }
    reportErrors(QStringLiteral("frm_View_Results.AutoSizeGridColumns"),
                 [&] { AutoSizeGridColumns(); });
    Grid->setFocus();
}

void frm_ListViewer::AutoSizeGridColumns() {
    // The rows on screen decide: measuring every one of 100,000 rows would
    // keep the user waiting.
    const int sample = qMin(mModel->rowCount(), 200);
    // Each column's width is its caption's width plus 24 pixels, or the widest of the first 200
    // cells plus 12 pixels, capped at 6000 twips. For example, a 70-pixel caption gives 94, unless
    // a cell 300 pixels wide raises it to 312. Hidden columns keep their width.
    for (int c = 0; c < mModel->columnCount(); ++c) {
        if (Grid->isColumnHidden(c))
            continue;
        const QFontMetrics metrics = Grid->fontMetrics();
        int width = metrics.horizontalAdvance(mModel->column(c).caption) + 24;
        for (int r = 0; r < sample; ++r)
            width = qMax(width, metrics.horizontalAdvance(mModel->displayText(r, c)) + 12);
        Grid->setColumnWidth(c, qMin(width, Twips::toPixelsX(6000)));
    }
}

// ------------------------------------------------------------------ filter

void frm_ListViewer::chk_EnableFilter_Click(bool checked) {
    reportErrors(location("chk_EnableFilter_Click"), [&] {
        // Checked: the filter bar shows, the grid scrolls fully left and the first filter cell
        // takes the focus. Unchecked: every filter text is cleared and row 0 is selected again.
        GridHeader->setFilterBarVisible(checked);
        if (checked) {
            Grid->horizontalScrollBar()->setValue(0);
            if (QLineEdit* first = GridHeader->filterCell(0))
                first->setFocus();
            return;
        }
        ClearFilter();
        Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (mModel->rowCount() > 0)
            Grid->selectRow(0);
        Grid->setFocus();
    });
}

void frm_ListViewer::ClearFilter() {
    reportErrors(location("ClearFilter"), [&] {
        // mBusy makes Grid_FilterChange ignore the filterChanged signals raised while the cells
        // are emptied. The scope guard resets it even if clearing throws.
        mBusy = true;
        const auto done = qScopeGuard([&] { mBusy = false; });
        GridHeader->clearFilterTexts();
        mRows.setFilter(QString());
        mModel->refresh();
    });
}

void frm_ListViewer::Grid_FilterChange(int column) {
    reportErrors(location("Grid_FilterChange"), [&] {
        if (mBusy)
            return;
        // The filter is rebuilt from every cell on each change, matched to columns by caption, not
        // from the one cell that changed.
        QStringList fields;
        for (int c = 0; c < mModel->columnCount(); ++c)
            fields << mModel->column(c).caption;
        mRows.setFilter(GridHeader->likeCriteria(fields));
        mModel->refresh();
        // The focus goes back to the cell being typed in.
        if (QLineEdit* cell = GridHeader->filterCell(column))
            cell->setFocus();
    });
}

void frm_ListViewer::Grid_HeadClick(int column) {
    reportErrors(location("Grid_HeadClick"), [&] {
        // A click outside the columns, such as -1, does nothing.
        if (column < 0 || column >= mModel->columnCount())
            return;
        if (isReading()) {
            // While rows are still coming, the sort waits for readEnded.
            mQueuedSortColumn = column;
            return;
        }
        ui::BusyPointer busy;
        const int leftmost = Grid->horizontalScrollBar()->value();
        // The caption is put in brackets so that captions with blanks work, e.g. "[Asset Number]"
        // or "[Asset Number] DESC".
        QString sortText = QLatin1Char('[') + mModel->column(column).caption + QLatin1Char(']');
        if (mSortDescending)
            sortText += QStringLiteral(" DESC");
        // One flag serves every column, so each click alternates the direction. After an ascending
        // sort on one column, a click on another sorts it descending.
        mSortDescending = !mSortDescending;
        // Painting is off during the sort and refresh; the guard turns it back on even if they
        // throw.
        Grid->setUpdatesEnabled(false);
        const auto resume = qScopeGuard([&] { Grid->setUpdatesEnabled(true); });
        mRows.setSort(sortText);
        mModel->refresh();
        if (mModel->rowCount() > 0) {
            Grid->setCurrentIndex(mModel->index(0, column));
            Grid->selectRow(0);
        }
        Grid->scrollToTop();
        // The horizontal scroll is restored, so the clicked column stays where the user saw it.
        Grid->horizontalScrollBar()->setValue(leftmost);
    });
}

// ----------------------------------------------------------- OK and Cancel

QString frm_ListViewer::cellText(int row, int column) const {
    return mModel->fullText(row, column);
}

QString frm_ListViewer::keyOf(int row) const {
    // The key column is found by its caption, gListKeyTitle. When no column has that caption, the
    // key is empty.
    const int c = mModel->columnOf(appState().gListKeyTitle);
    return c < 0 ? QString() : cellText(row, c);
}

// Extended mode: fields are joined by the separator with none at the end, e.g. "A1<sep>Meter".
QString frm_ListViewer::extendedRowText(int row) const {
    const QString sep = fieldSeparator();
    QString text = cellText(row, 0);
    for (int c = 1; c < mModel->columnCount(); ++c)
        text += sep + cellText(row, c);
    return text;
}

// Single mode: each field is followed by the separator, so it also ends with one, e.g.
// "A1<sep>Meter<sep>".
QString frm_ListViewer::singleRowText(int row) const {
    const QString sep = fieldSeparator();
    QString text;
    for (int c = 0; c < mModel->columnCount(); ++c)
        text += cellText(row, c) + sep;
    return text;
}

void frm_ListViewer::cmd_OK_Click() {
    reportErrors(location("cmd_OK_Click"), [&] {
        AppState& s = appState();
        s.gListKey.clear();
        s.gListRow.clear();
        // Enter in a filter cell does not close the screen: both results stay cleared and the
        // screen stays open.
        QWidget* focus = QApplication::focusWidget();
        if (focus && GridHeader->isAncestorOf(focus))
            return;
        // Keys are joined by the separator. Each row is followed by CRLF only when more than one
        // row is chosen, e.g. "row1\r\nrow2\r\n" for two rows and "row1" for one.
        if (mExtended) {
            const QModelIndexList chosen = Grid->selectionModel()->selectedRows();
            QStringList keys;
            for (const QModelIndex& index : chosen) {
                keys << keyOf(index.row());
                s.gListRow += extendedRowText(index.row());
                if (chosen.size() > 1)
                    s.gListRow += kCrLf;
            }
            s.gListKey = keys.join(fieldSeparator());
        } else if (Grid->currentIndex().isValid()) {
            const int row = Grid->currentIndex().row();
            if (!s.gListKeyTitle.trimmed().isEmpty())
                s.gListKey = keyOf(row);
            s.gListRow = singleRowText(row);
        }
        // The screen closes as accepted even when nothing was chosen; both results are then empty.
        accept();
    });
}

// The base reject is called directly, so this class's reject override is not entered again.
void frm_ListViewer::closeEmpty() {
    AppState& s = appState();
    s.gListKey.clear();
    s.gListRow.clear();
    ui::Screen::reject();
}

void frm_ListViewer::cmd_Cancel_Click() {
    reportErrors(location("cmd_Cancel_Click"), [&] { closeEmpty(); });
}

void frm_ListViewer::escapePressed() {
    cmd_Cancel_Click();
}

void frm_ListViewer::reject() {
    // The close box ends like Cancel, with both results empty.
    reportErrors(location("Form_QueryUnload"), [&] { closeEmpty(); });
}

void frm_ListViewer::keyPressEvent(QKeyEvent* event) {
    // Enter that no control used (in a filter cell, say) acts as OK, which
    // itself stays open while the focus is in the filter row.
    if (isReturn(*event)) {
        event->accept();
        cmd_OK_Click();
        return;
    }
    ui::Screen::keyPressEvent(event);
}

bool frm_ListViewer::eventFilter(QObject* watched, QEvent* event) {
    // A key handled here is consumed (true) and never reaches the table view.
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        auto& key = static_cast<QKeyEvent&>(*event);
        bool handled = true;
        reportErrors(location("Grid_KeyDown"), [&] {
            // On an empty list last is -1, so Ctrl+Home and Ctrl+End are not handled here and pass
            // on to the view.
            const int last = mModel->rowCount() - 1;
            if (key.key() == Qt::Key_Escape) {
                cmd_Cancel_Click();
            } else if (isReturn(key)) {
                cmd_OK_Click();
            } else if (key.modifiers() & Qt::ControlModifier && key.key() == Qt::Key_Home &&
                       last >= 0) {
                // The current column is kept, or column 0 when there is no current index.
                Grid->setCurrentIndex(mModel->index(0, qMax(0, Grid->currentIndex().column())));
            } else if (key.modifiers() & Qt::ControlModifier && key.key() == Qt::Key_End &&
                       last >= 0) {
                Grid->setCurrentIndex(mModel->index(last, qMax(0, Grid->currentIndex().column())));
            } else {
                handled = false;
            }
        });
        return handled;
    }
    return ui::Screen::eventFilter(watched, event);
}
