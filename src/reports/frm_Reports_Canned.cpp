/*
 * Grid report screen: a tree of report groups with numbered reports, and a grid showing the rows
 * of the report run from it. Double click or Enter on a report starts a stepped read of its SQL.
 * The first batch with rows opens mRows and shows the grid; later batches are appended, and Cancel
 * keeps the rows read so far. When the read ends with rows, the print, export and filter buttons
 * are enabled. A header click sorts the recordset, the filter bar builds LIKE terms for it, and a
 * cell button opens the notes viewer. While a print or an export runs, HeldRead queues read
 * arrivals through whenNotHeld and replays them in order afterwards. mRunning keeps a second
 * report from starting while one runs, and mWriting allows only one print or export at a time.
 */
#include "frm_Reports_Canned.h"

#include "CellButtonDelegate.h"
#include "FilterHeader.h"
#include "GridPrinter.h"
#include "ReportCatalogue.h"
#include "ReportExport.h"
#include "ReportPictures.h"
#include "ReportTableModel.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "frm_Notes.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/SqlText.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/Twips.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OneAtATime.h"
#include "platform/ui/Progress.h"
#include "platform/ui/SteppedRead.h"
#include "platform/ui/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace {

// Texts the screen shows.
const char* const kCaption = "Grid Reports...";
const char* const kNoRecords = "No records found for this report";
const char* const kNoticeTitle = "Notice...";
const char* const kExportSuffix = "csv";

// Measures in twips.
constexpr int kMargin = 60;
constexpr int kButtonSize = 495;
constexpr int kLabelTop = 615;
constexpr int kLabelHeight = 240;
constexpr int kGridTop = 900;
constexpr int kTreeWidth = 3900;

// Rows looked at when a column's width is fitted to its content: the first
// ones and an even spread over the rest, so that fitting costs the same for
// 100 rows as for 100,000.
constexpr int kHeadSample = 100;
constexpr int kSpreadSample = 100;
// No column's text is fitted wider than this many average characters on
// screen; the printout wraps what is longer.
constexpr int kWidestFit = 50;

// Each word's first letter in capitals, the rest in small letters.
QString properCase(const QString& text) {
    // Lowered first, so capitals inside a word are lost: "12 - CALIBRATION DUE" becomes "12 -
    // Calibration Due". Digits and signs stay as they are, but they still end the word start.
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

// Date, long-text and currency columns take no filter; Grid_FilterChange clears whatever is typed
// in their filter cell.
bool refusesFilter(db::FieldType type) {
    return db::isDateType(type) || type == db::FieldType::LongVarChar ||
           type == db::FieldType::Currency;
}

} // namespace

// createControls must run before Form_Load, because Form_Load's showNothing and PopulateTreeView
// use the widgets it makes.
frm_Reports_Canned::frm_Reports_Canned(QWidget* parent)
    : ui::Screen(parent), mModel(new ReportTableModel(this)),
      mDelegate(new CellButtonDelegate(this)), mRead(new ui::SteppedRead(this)) {
    setObjectName(QStringLiteral("frm_Reports_Canned"));
    setWindowTitle(QString::fromLatin1(kCaption));
    createControls();
    Form_Load();
}

// Form_Unload can run twice, once from done and again here. The second closeRows does nothing,
// because mRows was already swapped for a closed recordset.
frm_Reports_Canned::~frm_Reports_Canned() {
    Form_Unload();
}

void frm_Reports_Canned::createControls() {
    ReportPictures::registerPictures();
    auto pictureButton = [this](const char* name, const char* tip, const QIcon& icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromLatin1(tip));
        button->setIcon(icon);
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(false);
        return button;
    };
    cmd_PrintReport = pictureButton(
        "cmd_PrintReport", "Print Report",
        ReportPictures::buttonIcon(QStringLiteral("Printer"), QStringLiteral("PrinterDisabled")));
    cmd_ExportToFile = pictureButton(
        "cmd_ExportToFile", "Export a CSV file",
        ReportPictures::buttonIcon(QStringLiteral("Export"), QStringLiteral("ExportDisabled")));
    cmd_Filter = pictureButton("cmd_Filter", "Filter Report",
                               ReportPictures::buttonIcon(QStringLiteral("Funnel"),
                                                          QStringLiteral("FunnelDisabled"),
                                                          QStringLiteral("FunnelDown")));
    // Checkable, so toggled carries the down state to cmd_Filter_Click; raising the button clears
    // every filter.
    cmd_Filter->setCheckable(true);

    lbl_Reports = new QLabel(QStringLiteral("Reports"), this);
    lbl_Reports->setObjectName(QStringLiteral("lbl_Reports"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // The tree's keys pass through eventFilter first, so that Ctrl+Up/Down, keys typed on a group
    // and Enter on a report are handled before the tree's own handling.
    TreeView1->installEventFilter(this);

    lbl_Title = new QLabel(this);
    lbl_Title->setObjectName(QStringLiteral("lbl_Title"));
    QFont titleFont = lbl_Title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    lbl_Title->setFont(titleFont);
    lbl_Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Replaces the default header: its section clicks sort the rows, and edits in its filter bar
    // raise filterChanged.
    GridHeader = new FilterHeader(Grid);
    GridHeader->setObjectName(QStringLiteral("GridHeader"));
    Grid->setHorizontalHeader(GridHeader);
    Grid->setModel(mModel);
    Grid->setItemDelegate(mDelegate);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    // The view never sorts by itself. Grid_HeadClick sorts the recordset, and the indicator stays
    // hidden until the first such sort.
    Grid->setSortingEnabled(false);
    GridHeader->setSortIndicatorShown(false);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);

    cmd_StopReading = new QPushButton(QStringLiteral("&Cancel"), this);
    cmd_StopReading->setObjectName(QStringLiteral("cmd_StopReading"));
    cmd_StopReading->setToolTip(QStringLiteral("Stop reading: keep the rows read so far"));
    // Kept from becoming the dialog's default button, so Enter elsewhere does not stop the read.
    cmd_StopReading->setAutoDefault(false);
    cmd_StopReading->hide();

    // A hatched panel that stands in the grid's place whenever no report is shown; Form_Resize
    // gives it the grid's geometry.
    pic_Grey = new QFrame(this);
    pic_Grey->setObjectName(QStringLiteral("pic_Grey"));
    pic_Grey->setFrameShape(QFrame::StyledPanel);
    pic_Grey->setAutoFillBackground(true);
    QPalette hatch = pic_Grey->palette();
    hatch.setBrush(QPalette::Window, QBrush(QColor(128, 128, 128), Qt::BDiagPattern));
    hatch.setColor(QPalette::Base, QColor(200, 200, 200));
    pic_Grey->setPalette(hatch);

    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { TreeView1_DblClick(node); });
    connect(GridHeader, &QHeaderView::sectionClicked, this, &frm_Reports_Canned::Grid_HeadClick);
    connect(GridHeader, &FilterHeader::filterChanged, this, &frm_Reports_Canned::Grid_FilterChange);
    connect(mDelegate, &CellButtonDelegate::buttonClicked, this,
            &frm_Reports_Canned::Grid_ButtonClick);
    connect(cmd_Filter, &QToolButton::toggled, this, &frm_Reports_Canned::cmd_Filter_Click);
    connect(cmd_ExportToFile, &QToolButton::clicked, this,
            &frm_Reports_Canned::cmd_ExportToFile_Click);
    connect(cmd_PrintReport, &QToolButton::clicked, this,
            &frm_Reports_Canned::cmd_PrintReport_Click);
    connect(cmd_StopReading, &QPushButton::clicked, this, &frm_Reports_Canned::StopReading);
    // Printing and exporting let the window answer while they read the rows;
    // what the read brings meanwhile waits until they are done.
    connect(mRead, &ui::SteppedRead::rowsArrived, this, [this](const db::ResultPtr& rows) {
        whenNotHeld([this, rows] { rowsArrived(rows); });
    });
    connect(mRead, &ui::SteppedRead::finished, this, [this](std::exception_ptr failure) {
        // The end of the read is queued behind any held batches, so readEnded always comes after
        // the rows it follows.
        whenNotHeld([this, failure] { readEnded(failure); });
    });
}

void frm_Reports_Canned::Form_Load() {
    setWindowIcon(ui::ImageList::icon(QStringLiteral("ReportWriter")));
    // Before the window is shown it may have no screen yet. The primary screen is used instead,
    // and a fixed 1280x900 area when there is none at all.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 900);
    // For example, a 1920x1080 screen gives 1920*85/100 = 1632 by 1080*60/100 = 648 pixels.
    resize(area.width() * 85 / 100, area.height() * 60 / 100);
    General::CenterForm(*this);

    showNothing();
    // The first header click sorts descending, and each click after that flips the order.
    mSortDescending = true;
    PopulateTreeView();
}

void frm_Reports_Canned::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

// The form is laid out in twips and converted to pixels for each measure. For example, the grid
// starts 60 + 3900 + 120 = 4080 twips from the left. Widths and heights are clamped at 0 so that a
// very small window gives no negative sizes.
void frm_Reports_Canned::Form_Resize() {
    const int margin = Twips::toPixelsX(kMargin);
    const int button = Twips::toPixelsX(kButtonSize);
    int left = margin;
    for (QToolButton* b : {cmd_PrintReport, cmd_ExportToFile, cmd_Filter}) {
        b->setGeometry(left, Twips::toPixelsY(kMargin), button, button);
        left += button + margin;
    }
    const int treeWidth = Twips::toPixelsX(kTreeWidth);
    const int gridTop = Twips::toPixelsY(kGridTop);
    const int gridLeft = margin + treeWidth + 2 * margin;
    const int gridWidth = std::max(0, width() - gridLeft - margin);
    const int gridHeight = std::max(0, height() - gridTop - Twips::toPixelsY(kMargin));
    lbl_Reports->setGeometry(margin, Twips::toPixelsY(kLabelTop), treeWidth,
                             Twips::toPixelsY(kLabelHeight));
    TreeView1->setGeometry(margin, gridTop, treeWidth, gridHeight);
    // The title band is the strip above the grid, less a margin at its top and bottom. The stop
    // button is right-aligned in it, vertically centred, and the title gets the width that is
    // left.
    const int titleHeight = gridTop - 2 * Twips::toPixelsY(kMargin);
    const QSize stop = cmd_StopReading->sizeHint();
    lbl_Title->setGeometry(gridLeft, Twips::toPixelsY(kMargin),
                           std::max(0, gridWidth - stop.width() - margin), titleHeight);
    cmd_StopReading->setGeometry(gridLeft + gridWidth - stop.width(),
                                 Twips::toPixelsY(kMargin) + (titleHeight - stop.height()) / 2,
                                 stop.width(), stop.height());
    Grid->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);
    pic_Grey->setGeometry(Grid->geometry());
}

// The read is stopped and the rows are closed before the dialog closes.
void frm_Reports_Canned::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void frm_Reports_Canned::Form_Unload() {
    StopReading();
    closeRows();
}

void frm_Reports_Canned::showNothing() {
    lbl_Title->clear();
    Grid->hide();
    pic_Grey->show();
    cmd_PrintReport->setEnabled(false);
    cmd_ExportToFile->setEnabled(false);
    cmd_Filter->setEnabled(false);
}

void frm_Reports_Canned::closeRows() {
    // The model lets go of the recordset before it is closed, so the model never reads a closed
    // one. mRows is left as an empty Recordset, and the old one is handed to
    // ui::closeInBackground.
    mModel->setRecordset(nullptr);
    if (mRows.isOpen())
        ui::closeInBackground(std::exchange(mRows, db::Recordset()));
}

// Top-level items are groups; any item with a parent is a report.
bool frm_Reports_Canned::isReportNode(const QTreeWidgetItem* node) {
    return node && node->parent() != nullptr;
}

void frm_Reports_Canned::PopulateTreeView() {
    reportErrors("PopulateTreeView", [&] {
        TreeView1->clear();
        AppState& s = appState();
        ReportCatalogue::ReportTitles titles;
        titles.t4201 = General::GetFldTitle(QStringLiteral("4201"), 7);
        titles.t4202 = General::GetFldTitle(QStringLiteral("4202"), 7);
        titles.t4203 = General::GetFldTitle(QStringLiteral("4203"), 7);
        titles.t4204 = General::GetFldTitle(QStringLiteral("4204"), 7);
        titles.t4206 = General::GetFldTitle(QStringLiteral("4206"), 7);
        const QStringList labels = {s.gOpt_ServiceTypeLabel_1, s.gOpt_ServiceTypeLabel_2,
                                    s.gOpt_ServiceTypeLabel_3, s.gOpt_ServiceTypeLabel_4,
                                    s.gOpt_ServiceTypeLabel_5, s.gOpt_ServiceTypeLabel_6,
                                    s.gOpt_ServiceTypeLabel_7, s.gOpt_ServiceTypeLabel_8};
        // Report SQL takes the first character of the user's date separator, or '/' when the
        // locale gives none.
        const QString separator = Locale::dateSeparator(Locale::userLocale());
        const QVector<ReportCatalogue::GridReport> reports =
            ReportCatalogue::gridReports(s.gSegregate, titles, labels, Clock::today(),
                                         separator.isEmpty() ? QLatin1Char('/') : separator.at(0));

        for (const ReportCatalogue::ReportGroup& group : ReportCatalogue::reportGroups()) {
            auto* groupNode = new QTreeWidgetItem(TreeView1, QStringList(group.caption));
            // Each report goes under the group whose key matches its groupKey; a report matching
            // no group is not shown.
            groupNode->setData(0, KeyRole, group.key);
            for (const ReportCatalogue::GridReport& report : reports) {
                if (report.groupKey != group.key)
                    continue;
                auto* node = new QTreeWidgetItem(groupNode, QStringList(report.title));
                node->setData(0, StatementRole, report.sql);
            }
        }
        // Every group counts its reports from 1.
        for (int g = 0; g < TreeView1->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = TreeView1->topLevelItem(g);
            int counter = 1;
            for (int r = 0; r < group->childCount(); ++r) {
                QTreeWidgetItem* node = group->child(r);
                // Items with an empty title are neither numbered nor counted.
                if (node->text(0).isEmpty())
                    continue;
                // For example, "Overdue Items" becomes "1. Overdue Items". RunQuery later takes
                // off the first three characters to form the caption.
                node->setText(0, QString::number(counter++) + QStringLiteral(". ") + node->text(0));
            }
        }
        TreeView1->expandAll();
        // The first group is made current so that the keys work at once.
        if (TreeView1->topLevelItemCount() > 0)
            TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    });
}

void frm_Reports_Canned::TreeView1_DblClick(QTreeWidgetItem* node) {
    // No second report starts while one is running.
    if (!isReportNode(node) || mRunning)
        return;
    TreeView1->setCurrentItem(node);
    RunQuery();
}

bool frm_Reports_Canned::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // KeyDown is tried first, then KeyPress; true stops the tree from handling the key itself.
        return TreeView1_KeyDown(key) || TreeView1_KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool frm_Reports_Canned::TreeView1_KeyDown(QKeyEvent* key) {
    // Ctrl+Up collapses every group and goes to the first one. Ctrl+Down expands every group and
    // selects the first report of the first group.
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    if (key->key() == Qt::Key_Up) {
        TreeView1->collapseAll();
        if (QTreeWidgetItem* first = TreeView1->topLevelItem(0)) {
            TreeView1->setCurrentItem(first);
            TreeView1->scrollToItem(first);
        }
        return true;
    }
    if (key->key() == Qt::Key_Down) {
        TreeView1->expandAll();
        QTreeWidgetItem* first = TreeView1->topLevelItem(0);
        if (first && first->childCount() > 0)
            TreeView1->setCurrentItem(first->child(0));
        TreeView1->scrollToTop();
        return true;
    }
    return false;
}

bool frm_Reports_Canned::TreeView1_KeyPress(QKeyEvent* key) {
    const QString typed = key->text();
    // Escape, Tab and Backtab pass through so that the dialog can close and focus can move, as do
    // keys that type no text, such as the arrows.
    if (typed.isEmpty() || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Backtab)
        return false;
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return false;
    // On a group, any typed key, Enter included, opens it and moves to its first report. The key
    // is consumed even when the group is empty.
    if (!isReportNode(node)) {
        if (node->childCount() > 0) {
            node->setExpanded(true);
            TreeView1->setCurrentItem(node->child(0));
        }
        return true;
    }
    // On a report, only Enter runs it; other typed characters go on to the tree.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!mRunning)
            RunQuery();
        return true;
    }
    return false;
}

void frm_Reports_Canned::RunQuery() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!isReportNode(node))
        return;
    // The body runs inside reportErrors, and started is false when it did not complete; the block
    // below then resets the screen.
    const bool started = reportErrors("frm_Reports_Canned.RunQuery", [&] {
        // Unchecking the filter button first clears any filter on the old rows through
        // cmd_Filter_Click, before those rows are closed.
        cmd_Filter->setChecked(false);
        cmd_Filter->setEnabled(false);
        // Set before anything can fail, so the report nodes refuse a second run until the read
        // ends or the start fails.
        mRunning = true;
        closeRows();
        showNothing();
        mQueuedSortColumn = -1;
        mReportSql = node->data(0, StatementRole).toString();
        // For example, "3. Overdue Items" gives the caption "Overdue Items".
        mReportCaption = node->text(0).mid(3);
        showTitle();
        cmd_StopReading->show();
        // The rows come in steps; the first screenful shows at once and the
        // window answers while the rest is read.
        mRead->start(*appState().gConn, mReportSql);
    });
    if (!started) {
        // Whatever failed, the screen is left as if no report had run.
        cmd_StopReading->hide();
        closeRows();
        showNothing();
        mRunning = false;
    }
}

bool frm_Reports_Canned::isReading() const {
    return mRead->isRunning();
}

void frm_Reports_Canned::StopReading() {
    mRead->cancel();
}

// The first batch that has rows opens mRows and shows the grid; empty batches before it are
// skipped, so the grey panel stays until readEnded decides. Later batches are appended through the
// model. If any step fails, the read is stopped.
void frm_Reports_Canned::rowsArrived(const db::ResultPtr& rows) {
    const bool shown = reportErrors("frm_Reports_Canned.RunQuery", [&] {
        if (!mRows.isOpen()) {
            if (rows->rowCount > 0)
                showFirstRows(rows);
        } else {
            mModel->appendRows(mRows, std::move(*rows));
        }
        showTitle();
    });
    if (!shown)
        StopReading();
}

void frm_Reports_Canned::showFirstRows(const db::ResultPtr& rows) {
    mRows = db::Recordset(rows, nullptr);
    Grid->show();
    pic_Grey->hide();
    mModel->setRecordset(&mRows);
    GridHeader->setSortIndicatorShown(false);

    const auto giveButton = [&](const QString& marker, const QString& name) {
        const int c = mModel->columnOf(name);
        // A column gets a button only when the report SQL holds its marker and the column exists.
        // The leading space keeps a SQL text that only names ShippingNotes from giving the Notes
        // column a button.
        if (mReportSql.contains(marker) && c >= 0)
            mModel->setButton(c, true);
    };
    giveButton(QStringLiteral(" Notes"), QStringLiteral("Notes"));
    giveButton(QStringLiteral("ShippingNotes"), QStringLiteral("ShippingNotes"));

    for (int c = 0; c < mModel->columnCount(); ++c) {
        // Captions are matched lower-cased and as substrings, so "QuotedCost" and "FinalCost" are
        // shown as currency, and "Days Out Of Service" is centred.
        const QString caption = mModel->column(c).caption.toLower();
        if (caption.contains(QLatin1String("quotedcost")) ||
            caption.contains(QLatin1String("finalcost")))
            mModel->setCurrency(c, true);
        if (caption.contains(QLatin1String("days out of service")))
            mModel->setCentred(c, true);
    }
    // Fitted on the first batch only; readEnded fits the widths again once all rows are in.
    fitColumnWidths();

    Grid->setCurrentIndex(mModel->index(0, 0));
    Grid->scrollToTop();
    Grid->setFocus();
}

void frm_Reports_Canned::readEnded(std::exception_ptr failure) {
    // The stop button goes away however the read ends.
    cmd_StopReading->hide();
    if (failure) {
        // The failure is rethrown inside reportErrors so that it is reported like any other error,
        // and the screen is then reset.
        reportErrors("frm_Reports_Canned.RunQuery", [&] { std::rethrow_exception(failure); });
        closeRows();
        showNothing();
        mRunning = false;
        return;
    }
    // With no rows, the screen is reset. The notice shows only when the user did not stop the
    // read, so a stop before any row is silent.
    if (!mRows.isOpen() || mRows.recordCount() == 0) {
        showNothing();
        closeRows();
        mRunning = false;
        if (!mRead->wasCancelled())
            ui::msgBox(QString::fromLatin1(kNoRecords), ui::Buttons::Ok, ui::Icon::Information,
                       QString::fromLatin1(kNoticeTitle));
        TreeView1->setFocus();
        return;
    }
    // Also reached when the read was stopped after some rows, so those rows can be printed,
    // exported and filtered.
    cmd_PrintReport->setEnabled(true);
    cmd_ExportToFile->setEnabled(true);
    cmd_Filter->setEnabled(true);
    showTitle();
    mRunning = false;
    // A header clicked while the rows came sorts them now that all are here.
    if (mQueuedSortColumn >= 0)
        Grid_HeadClick(std::exchange(mQueuedSortColumn, -1));
    else
        fitColumnWidths();
}

void frm_Reports_Canned::showTitle() {
    // For example, "250 - Overdue Items (reading...)" while rows come in, and "0 - ..." when
    // nothing is open.
    const QString count = QString::number(mRows.isOpen() ? mRows.recordCount() : 0);
    QString title = count + QStringLiteral(" - ") + mReportCaption;
    if (isReading())
        title += mQueuedSortColumn >= 0 ? QStringLiteral(" (reading... the sort follows)")
                                        : QStringLiteral(" (reading...)");
    else if (mRead->wasCancelled())
        title += QStringLiteral(" (stopped: the rows read so far)");
    lbl_Title->setText(title);
}

void frm_Reports_Canned::fitColumnWidths() {
    const int rows = mModel->rowCount();
    std::vector<int> sample;
    // The first rows: for example, rows 0 to 99 of 10,100.
    for (int r = 0; r < std::min(rows, kHeadSample); ++r)
        sample.push_back(r);
    if (rows > kHeadSample) {
        const int rest = rows - kHeadSample;
        // With 10,100 rows, rest is 10,000 and step is 100, so rows 100, 200 and so on up to
        // 10,000 are added: 100 more. With 150 rows, step is 1 and rows 100 to 149 are all looked
        // at.
        const int step = std::max(1, rest / kSpreadSample);
        for (int r = kHeadSample; r < rows; r += step)
            sample.push_back(r);
    }
    const QFontMetrics metrics(Grid->font());
    // Room for the focus frame on both sides, plus a few pixels of padding.
    const int margin =
        2 * (Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 1) + 6;
    const int widest = metrics.averageCharWidth() * kWidestFit;
    for (int c = 0; c < mModel->columnCount(); ++c) {
        if (Grid->isColumnHidden(c))
            continue;
        const int caption = GridHeader->sectionSizeHint(c);
        int content = 0;
        for (int r : sample)
            content = std::max(content, metrics.horizontalAdvance(mModel->displayText(r, c)));
        content += margin;
        // The cap is for the text: the cell button comes on top of it. A
        // notes column (the one with the button) is twice as wide, after
        // every fitting, so that a sort does not narrow it.
        int width = std::max(caption, std::min(content, widest));
        if (mModel->column(c).button)
            width = 2 * (width + CellButtonDelegate::buttonWidth());
        Grid->setColumnWidth(c, width);
    }
}

// Column widths and the sort indicator are saved before mModel->refresh() and put back after it.
void frm_Reports_Canned::refreshGrid() {
    QVector<int> widths;
    for (int c = 0; c < mModel->columnCount(); ++c)
        widths << Grid->columnWidth(c);
    const int sortColumn = GridHeader->sortIndicatorSection();
    const Qt::SortOrder sortOrder = GridHeader->sortIndicatorOrder();
    mModel->refresh();
    for (int c = 0; c < widths.size(); ++c)
        Grid->setColumnWidth(c, widths.at(c));
    GridHeader->setSortIndicator(sortColumn, sortOrder);
}

void frm_Reports_Canned::Grid_HeadClick(int column) {
    reportErrors("Sendaway.frm_Reports_Canned.Grid_HeadClick", [&] {
        if (!mModel->recordset() || column < 0 || column >= mModel->columnCount())
            return;
        const ReportTableModel::Column& field = mModel->column(column);
        // Long-text columns are not sorted.
        if (field.type == db::FieldType::LongVarChar)
            return;
        if (isReading()) {
            // The last header clicked during the read wins; readEnded sorts by it.
            mQueuedSortColumn = column;
            showTitle();
            return;
        }
        QString sortText = QLatin1Char('[') + field.caption + QLatin1Char(']');
        // One order flag is shared by every column, so clicking column A sorts it descending and
        // then clicking column B sorts B ascending.
        const bool descending = mSortDescending;
        if (descending)
            sortText += QStringLiteral(" DESC");
        mSortDescending = !mSortDescending;

        ui::BusyPointer busy;
        Grid->setUpdatesEnabled(false);
        // Updates come back on even when a step throws.
        const auto resume = qScopeGuard([&] { Grid->setUpdatesEnabled(true); });
        // The horizontal scroll position is kept, so the clicked column stays in view after the
        // sort.
        const int leftmost = Grid->horizontalScrollBar()->value();
        mRows.setSort(sortText);
        refreshGrid();
        GridHeader->setSortIndicatorShown(true);
        // The indicator shows the order just used, which was read before the flag flipped.
        GridHeader->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        Grid->setCurrentIndex(mModel->index(0, column));
        Grid->scrollToTop();
        Grid->horizontalScrollBar()->setValue(leftmost);
        fitColumnWidths();
    });
}

QString frm_Reports_Canned::buildFilterText() const {
    QStringList terms;
    for (int c = 0; c < mModel->columnCount(); ++c) {
        const QString typed = GridHeader->filterText(c);
        // Cells holding only spaces add no term; the others are used as typed, passed through
        // SQLSafe, and end with '*'.
        if (typed.trimmed().isEmpty())
            continue;
        terms << QLatin1Char('[') + mModel->column(c).caption + QStringLiteral("] LIKE '") +
                     General::SQLSafe(typed) + QStringLiteral("*'");
    }
    // For example, "12" under Asset and "ab" under Model give "[Asset] LIKE '12*' AND [Model] LIKE
    // 'ab*'", in column order.
    return terms.join(QStringLiteral(" AND "));
}

void frm_Reports_Canned::Grid_FilterChange(int column) {
    // The filter and print handlers report without a message.
    reportErrors(ErrorSite{QStringLiteral("Sendaway.frm_Reports_Canned.Grid_FilterChange"), {}},
                 [&] {
                     if (!mModel->recordset() || column < 0 || column >= mModel->columnCount())
                         return;
                     if (refusesFilter(mModel->column(column).type)) {
                         // The text typed in a refused column is removed, and the filter stays as
                         // it was.
                         GridHeader->setFilterText(column, QString());
                         return;
                     }
                     // The whole filter is rebuilt from every column's cell, not only the one that
                     // changed.
                     mRows.setFilter(buildFilterText());
                     refreshGrid();
                     if (mModel->rowCount() > 0)
                         Grid->setCurrentIndex(mModel->index(0, column));
                 });
}

void frm_Reports_Canned::ClearFilter() {
    GridHeader->clearFilterTexts();
    // The grid is refreshed only when a filter was actually applied.
    if (mModel->recordset() && !mRows.filter().isEmpty()) {
        mRows.setFilter(QString());
        refreshGrid();
    }
}

void frm_Reports_Canned::cmd_Filter_Click(bool down) {
    reportErrors("frm_Reports_Canned.cmd_Filter_Click", [&] {
        // Showing the bar scrolls fully left and puts focus in the first filter cell; hiding it
        // clears every filter.
        GridHeader->setFilterBarVisible(down);
        if (down) {
            if (mModel->columnCount() > 0) {
                Grid->setCurrentIndex(mModel->index(0, 0));
                Grid->horizontalScrollBar()->setValue(0);
                if (QLineEdit* first = GridHeader->filterCell(0))
                    first->setFocus();
            }
        } else {
            ClearFilter();
        }
    });
}

void frm_Reports_Canned::Grid_ButtonClick(const QModelIndex& cell) {
    reportErrors("frm_Reports_Canned.Grid_ButtonClick", [&] {
        if (!cell.isValid() || !mModel->recordset())
            return;
        Grid->setCurrentIndex(cell);
        // The text is read from mRows at the cell's row and column. A null value opens nothing.
        const QVariant text = mRows.valueAt(cell.row(), cell.column());
        if (text.isNull())
            return;
        // The column name, compared case-insensitively, picks the viewer's caption.
        const bool shipping =
            mModel->column(cell.column())
                .caption.compare(QLatin1String("ShippingNotes"), Qt::CaseInsensitive) == 0;
        frm_Notes::showNotes(
            this, shipping ? QStringLiteral("Shipping Notes...") : QStringLiteral("Notes..."),
            text.toString());
    });
}

void frm_Reports_Canned::cmd_ExportToFile_Click() {
    // A second print or export while one runs returns at once.
    const ui::OneAtATime once(mWriting);
    if (!once)
        return;
    reportErrors("Sendaway.frm_Reports_Canned.cmd_ExportToFile_Click", [&] {
        if (!mModel->recordset())
            return;
        const QString path =
            ui::getSaveFileName(QStringLiteral("Export a CSV file"), QString(),
                                ReportExport::fileFilter(), QString::fromLatin1(kExportSuffix));
        if (path.isEmpty())
            return;
        // While the file is written, read arrivals wait in mHeld and are applied when held goes
        // out of scope, so the model does not change under the export.
        const HeldRead held(*this);
        ui::BusyPointer busy;
        ui::Progress progress(QStringLiteral("Export a CSV file"),
                              QStringLiteral("Writing rows to ") + QFileInfo(path).fileName(),
                              mModel->rowCount());
        // Stopped, it leaves nothing: a file that was there stays as it was.
        ReportExport::save(path, *mModel, lbl_Title->text(), &progress);
    });
    ui::setBusy(false);
}

QPrinter& frm_Reports_Canned::printer() {
    // Made on the first print: asking the system for its printers takes a while.
    if (!mPrinter) {
        // The printer is kept for the life of the screen, so the settings chosen in the print
        // dialog stay for the next print.
        mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The reports are wide; the print dialog offers landscape first.
        mPrinter->setPageOrientation(QPageLayout::Landscape);
    }
    return *mPrinter;
}

GridPrinter::Page frm_Reports_Canned::printPage() const {
    GridPrinter::Page page;
    // For example, "250 - OVERDUE ITEMS" is printed as "250 - Overdue Items".
    page.header = properCase(lbl_Title->text());
    if (mRows.isOpen() && !mRows.filter().isEmpty())
        page.caption = QStringLiteral(" Filter: ") + mRows.filter();
    page.footer = QStringLiteral("Printed: ") +
                  Locale::userLocale().toString(Clock::today(), QLocale::ShortFormat);
    for (int c = 0; c < mModel->columnCount(); ++c)
        page.columnWidths << (Grid->isColumnHidden(c) ? 0 : Grid->columnWidth(c));
    page.screenDpi = Grid->logicalDpiX();
    page.cellFont = Grid->font();
    page.captionFont = GridHeader->font();
    return page;
}

void frm_Reports_Canned::cmd_PrintReport_Click() {
    const ui::OneAtATime once(mWriting);
    if (!once)
        return;
    reportErrors(ErrorSite{QStringLiteral("cmd_PrintReport_Click"), {}}, [&] {
        if (!mModel->recordset())
            return;
        // The widths are fitted before printPage copies them.
        fitColumnWidths();
        Grid->setUpdatesEnabled(false);
        const auto resume = qScopeGuard([&] {
            Grid->setUpdatesEnabled(true);
            Grid->setFocus();
        });
        const GridPrinter::Page page = printPage();
        // When the user cancels the print setup, nothing is printed, and the guard turns updates
        // back on.
        if (!ui::printSetup(printer(), QStringLiteral("Print Report")))
            return;
        const HeldRead held(*this);
        ui::Progress progress(QStringLiteral("Print Report"), QStringLiteral("Laying out pages"),
                              mModel->rowCount());
        const GridPrinter::Printed printed =
            GridPrinter::print(printer(), *mModel, page, &progress);
        // A message follows only a print that was stopped after at least one page; a finished
        // print, or one stopped before any page, says nothing.
        if (!printed.stopped || printed.pages == 0)
            return;
        // Printed to a file, the part written goes; on a printer the pages
        // painted before the stop are out of the program's hands.
        const QString file = printer().outputFileName();
        if (!file.isEmpty()) {
            QFile::remove(file);
            ui::msgBox(QStringLiteral("Printing was stopped; no file was written."),
                       ui::Buttons::Ok, ui::Icon::Information, QString::fromLatin1(kNoticeTitle));
        } else {
            ui::msgBox(QStringLiteral("Printing was stopped after page %1 of %2; those pages were "
                                      "sent to the printer.")
                           .arg(printed.pages)
                           .arg(printed.pageCount),
                       ui::Buttons::Ok, ui::Icon::Information, QString::fromLatin1(kNoticeTitle));
        }
    });
}

frm_Reports_Canned::HeldRead::HeldRead(frm_Reports_Canned& screen) : mScreen(screen) {
    // While this is set, whenNotHeld queues each step instead of running it.
    mScreen.mHoldRead = true;
}

frm_Reports_Canned::HeldRead::~HeldRead() {
    mScreen.mHoldRead = false;
    // In the order they came; a step may hold again only while printing.
    auto held = std::exchange(mScreen.mHeld, {});
    for (const auto& step : held)
        step();
}

// Runs step now, or appends it to mHeld to be replayed in order when the current HeldRead ends.
void frm_Reports_Canned::whenNotHeld(std::function<void()> step) {
    if (mHoldRead)
        mHeld.push_back(std::move(step));
    else
        step();
}
