/*
 * A screen that shows vendor performance for a date range: date edits, flag checkboxes, a reviewer
 * name and print, PDF and export buttons above a sortable grid, lists of still-out and left-out
 * orders, a per-calibration-type table and two charts. ReadFigures reads the period and its
 * previous period in the background, and a read counter drops results that a newer read has
 * replaced. Each model reset runs showCharts, which refreshes the status line, the left-out list,
 * the approvals label and the on-time chart, then selects a row. showDaysOf then fills the
 * selected vendor's lists and days chart. Print, PDF and export all work from the same model and
 * chart views.
 */
#include "frm_VendorPerformance.h"

#include "PerformanceCharts.h"
#include "PerformancePrinter.h"
#include "PerformanceTableModel.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "hostdb/SharedConnection.h"
#include "maintenance/frm_FixWorkorders.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Ui.h"
#include "reports/ReportExport.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>

namespace {

// Used as the window title, the printed title, the PDF title and the export heading.
const char* const kCaption = "Vendor Performance";
const char* const kReading = "Reading the closed work orders...";
// This text also marks the state: showCharts checks for it so the model reset that follows does
// not overwrite it.
const char* const kBackwards = "The period ends before it starts.";

// Both ends in the user's short date format.
QString periodText(const QDate& from, const QDate& to) {
    const QLocale locale = Locale::userLocale();
    return locale.toString(from, QLocale::ShortFormat) + QStringLiteral(" to ") +
           locale.toString(to, QLocale::ShortFormat);
}

} // namespace

frm_VendorPerformance::frm_VendorPerformance(QWidget* parent)
    : ui::Screen(parent), mModel(new PerformanceTableModel(this)) {
    setObjectName(QStringLiteral("frm_VendorPerformance"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(ui::ImageList::icon(QStringLiteral("ReportWriter")));
    createControls();
    const QDate today = Clock::today();
    // The default period runs from January 1 of the current year to today. The dates are set
    // before the signals are connected, so setting them starts no read; one explicit read follows.
    dt_From->setDate(QDate(today.year(), 1, 1));
    dt_To->setDate(today);
    connect(dt_From, &QDateEdit::dateChanged, this, &frm_VendorPerformance::ReadFigures);
    connect(dt_To, &QDateEdit::dateChanged, this, &frm_VendorPerformance::ReadFigures);
    ReadFigures();
}

frm_VendorPerformance::~frm_VendorPerformance() = default;

void frm_VendorPerformance::createControls() {
    resize(1180, 640);
    auto* top = new QHBoxLayout;
    auto dateBox = [&](const char* name, const char* caption) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        auto* box = new QDateEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        // The editor's format follows the user's locale, like the printed period.
        box->setDisplayFormat(Locale::userLocale().dateFormat(QLocale::ShortFormat));
        label->setBuddy(box);
        top->addWidget(label);
        top->addWidget(box);
        return box;
    };
    dt_From = dateBox("dt_From", "&From");
    dt_To = dateBox("dt_To", "&To");
    top->addSpacing(16);
    auto flag = [&](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        // Any checkbox toggle refilters the model without reading again.
        connect(box, &QCheckBox::toggled, this, &frm_VendorPerformance::Flags_Click);
        top->addWidget(box);
        return box;
    };
    chk_Active = flag("chk_Active", "A&ctive");
    chk_Approved = flag("chk_Approved", "A&pproved");
    chk_Accredited = flag("chk_Accredited", "Acc&redited");
    top->addStretch(1);
    auto* reviewerLabel = new QLabel(QStringLiteral("Re&viewed by"), this);
    txt_Reviewer = new QLineEdit(this);
    txt_Reviewer->setObjectName(QStringLiteral("txt_Reviewer"));
    txt_Reviewer->setMaxLength(80);
    const AppState& s = appState();
    // The reviewer defaults to the trimmed user name, or to gUID when the name is blank.
    txt_Reviewer->setText(s.gUserName.trimmed().isEmpty() ? s.gUID : s.gUserName.trimmed());
    reviewerLabel->setBuddy(txt_Reviewer);
    top->addWidget(reviewerLabel);
    top->addWidget(txt_Reviewer);
    auto button = [&](const char* name, const char* caption,
                      void (frm_VendorPerformance::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        top->addWidget(b);
        return b;
    };
    cmd_Print = button("cmd_Print", "Pri&nt...", &frm_VendorPerformance::cmd_Print_Click);
    cmd_Pdf = button("cmd_Pdf", "P&DF...", &frm_VendorPerformance::cmd_Pdf_Click);
    cmd_Export = button("cmd_Export", "&Export...", &frm_VendorPerformance::cmd_Export_Click);

    lbl_Status = new QLabel(this);
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(mModel);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header indicator matches the model's default sort, by name ascending, so the first sort
    // the view asks for changes nothing.
    Grid->setSortingEnabled(true);
    Grid->horizontalHeader()->setSortIndicator(PerformanceTableModel::VendorName,
                                               Qt::AscendingOrder);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The selection model exists only after setModel, so this connection must follow it. Moving
    // the current row charts that vendor.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showDaysOf(current.row()); });
    // Every reset, whether from new figures, a filter or a sort, redraws the charts and lists.
    connect(mModel, &QAbstractItemModel::modelReset, this, &frm_VendorPerformance::showCharts);

    chart_OnTime = new QChartView(this);
    chart_OnTime->setObjectName(QStringLiteral("chart_OnTime"));
    chart_Days = new QChartView(this);
    chart_Days->setObjectName(QStringLiteral("chart_Days"));
    for (QChartView* view : {chart_OnTime, chart_Days}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setFocusPolicy(Qt::NoFocus);
        view->setMinimumSize(320, 200);
    }
    auto* charts = new QSplitter(Qt::Vertical, this);
    charts->addWidget(chart_OnTime);
    charts->addWidget(chart_Days);
    lbl_Approvals = new QLabel(this);
    lbl_Approvals->setObjectName(QStringLiteral("lbl_Approvals"));
    lbl_Approvals->setWordWrap(true);
    lbl_Approvals->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    lst_StillOut = new QListWidget(this);
    lst_StillOut->setObjectName(QStringLiteral("lst_StillOut"));
    lst_LeftOut = new QListWidget(this);
    lst_LeftOut->setObjectName(QStringLiteral("lst_LeftOut"));
    cmd_FixLeftOut = new QPushButton(QStringLiteral("&Correct in Fix Workorders..."), this);
    cmd_FixLeftOut->setObjectName(QStringLiteral("cmd_FixLeftOut"));
    cmd_FixLeftOut->setAutoDefault(false);
    // It stays disabled until showLeftOutAndApprovals finds left-out orders.
    cmd_FixLeftOut->setEnabled(false);
    connect(cmd_FixLeftOut, &QPushButton::clicked, this,
            &frm_VendorPerformance::cmd_FixLeftOut_Click);
    tbl_ByCalType = new QTableWidget(this);
    tbl_ByCalType->setObjectName(QStringLiteral("tbl_ByCalType"));
    tbl_ByCalType->setColumnCount(4);
    tbl_ByCalType->setHorizontalHeaderLabels({QStringLiteral("Calibration type"),
                                              QStringLiteral("Closed"), QStringLiteral("On time"),
                                              QStringLiteral("Mean days")});
    tbl_ByCalType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_ByCalType->verticalHeader()->hide();
    tbl_ByCalType->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* lists = new QWidget(this);
    auto* listsLayout = new QGridLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->addWidget(
        new QLabel(QStringLiteral("Still out past the promised return (selected vendor):"), lists),
        0, 0);
    listsLayout->addWidget(
        new QLabel(QStringLiteral("Left out of the figures, to be corrected:"), lists), 0, 1);
    listsLayout->addWidget(
        new QLabel(QStringLiteral("By calibration type (selected vendor):"), lists), 0, 2);
    listsLayout->addWidget(lst_StillOut, 1, 0);
    listsLayout->addWidget(lst_LeftOut, 1, 1);
    listsLayout->addWidget(tbl_ByCalType, 1, 2);
    listsLayout->addWidget(cmd_FixLeftOut, 2, 1, Qt::AlignRight);
    auto* table = new QSplitter(Qt::Vertical, this);
    table->addWidget(Grid);
    table->addWidget(lists);
    table->setStretchFactor(0, 3);
    table->setStretchFactor(1, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(table);
    split->addWidget(charts);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lbl_Status);
    layout->addWidget(lbl_Approvals);
    layout->addWidget(split, 1);
    // Runs once so the views hold charts before the first read finishes.
    showCharts();
}

void frm_VendorPerformance::setCommandsEnabled(bool enabled) {
    for (QPushButton* b : {cmd_Print, cmd_Pdf, cmd_Export})
        b->setEnabled(enabled);
}

void frm_VendorPerformance::ReadFigures() {
    const QDate from = dt_From->date();
    const QDate to = dt_To->date();
    // Each read takes a new number. A completion handler whose number is no longer current returns
    // early, so only the latest read reaches the model.
    const int number = ++mReadNumber;
    // With a period that ends before it starts, no read runs. The model is emptied and the
    // commands disabled. figuresShown is still emitted, so anything waiting learns the read is
    // over.
    if (from > to) {
        mReading = false;
        setCommandsEnabled(false);
        lbl_Status->setText(QString::fromLatin1(kBackwards));
        mModel->setVendors({});
        Q_EMIT figuresShown();
        return;
    }
    // While mReading is set, showCharts leaves the reading message alone, even when a filter click
    // resets the model.
    mReading = true;
    setCommandsEnabled(false);
    lbl_Status->setText(QString::fromLatin1(kReading));
    // The settings are copied on this thread, so the background work uses only its own copies.
    const QString segregate = appState().gSegregate;
    // Shared so the results outlive this call and reach the completion handler.
    auto vendors = std::make_shared<QVector<VendorPerformance::Vendor>>();
    auto previous = std::make_shared<QVector<VendorPerformance::Vendor>>();
    std::function<void()> work;
    try {
        // If getting the connection info throws, the exception is captured and rethrown by the
        // background work, so it takes the same failure path as a failed read.
        const db::ConnectionInfo login = hostdb::sharedConnection().info();
        work = [vendors, previous, login, segregate, from, to] {
            VendorPerformance::Compared read =
                VendorPerformance::ReadWithPreviousBeside(login, segregate, from, to);
            *vendors = std::move(read.vendors);
            *previous = std::move(read.previous);
        };
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        work = [failure] { std::rethrow_exception(failure); };
    }
    ui::runInBackground(
        this, std::move(work), [this, vendors, previous, number](std::exception_ptr failure) {
            if (number != mReadNumber)
                return; // a later read replaced this one
            mReading = false;
            if (failure) {
                lbl_Status->clear();
                reportError(QStringLiteral("frm_VendorPerformance.ReadFigures"), failure);
            } else {
                // The vendors are moved in. setVendors resets the model, which in turn runs
                // showCharts.
                mModel->setVendors(std::move(*vendors), *previous);
                setCommandsEnabled(true);
            }
            Q_EMIT figuresShown();
        });
}

void frm_VendorPerformance::Flags_Click() {
    mModel->setFlagFilter(chk_Active->isChecked(), chk_Approved->isChecked(),
                          chk_Accredited->isChecked());
}

void frm_VendorPerformance::showCharts() {
    // The status line is left alone while reading, or while the backwards-period message stands.
    // Otherwise it reads, for example, "12 vendors, 340 closed work orders received ...".
    if (!mReading && lbl_Status->text() != QString::fromLatin1(kBackwards))
        lbl_Status->setText(
            QStringLiteral("%1 vendors, %2 closed work orders received %3, compared with %4")
                .arg(mModel->rowCount())
                .arg(Locale::userLocale().toString(mModel->closedShown()))
                .arg(periodText(dt_From->date(), dt_To->date()), previousPeriodText()) +
            (mModel->leftOutShown() > 0
                 ? QStringLiteral("; %1 left out that cannot be right")
                       .arg(Locale::userLocale().toString(mModel->leftOutShown()))
                 : QString()));
    showLeftOutAndApprovals();
    // Pointers into the model's vendors, valid only until its next setVendors.
    QVector<const VendorPerformance::Vendor*> shown;
    for (int r = 0; r < mModel->rowCount(); ++r)
        shown << &mModel->vendorAt(r);
    // setChart takes the new chart and releases the old one, which is deleted here only after it
    // has been replaced.
    QChart* old = chart_OnTime->chart();
    chart_OnTime->setChart(PerformanceCharts::onTimeChart(shown));
    delete old;
    // The same vendor stays selected across a sort or filter, else the first.
    int row = mModel->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < mModel->rowCount(); ++r)
        if (mModel->vendorAt(r).vTag == mChartedTag)
            row = r;
    if (row >= 0)
        Grid->selectRow(row);
    showDaysOf(row);
}

void frm_VendorPerformance::showLeftOutAndApprovals() {
    lst_LeftOut->clear();
    QStringList approvals;
    for (int r = 0; r < mModel->rowCount(); ++r) {
        const VendorPerformance::Vendor& v = mModel->vendorAt(r);
        for (const VendorPerformance::Unmeasured& u : v.leftOut) {
            auto* item = new QListWidgetItem(QStringLiteral("%1: %2 (%3), %4")
                                                 .arg(v.name,
                                                      u.workOrderNumber.isEmpty()
                                                          ? QStringLiteral("no number")
                                                          : u.workOrderNumber,
                                                      u.asset, u.reason),
                                             lst_LeftOut);
            // The work order's wTag is stored with the item for cmd_FixLeftOut_Click.
            item->setData(Qt::UserRole, u.wTag);
        }
        // Only lapsed or soon-ending approvals are listed in the label; vendors that are not
        // approved are marked in the grid instead.
        if (v.approval == VendorApproval::State::Lapsed ||
            v.approval == VendorApproval::State::EndsSoon)
            approvals << v.name + QStringLiteral(" (") +
                             VendorApproval::text(v.approval, v.approvedThrough) + QLatin1Char(')');
    }
    // The button needs at least one left-out order and frm_FixWorkorders::allowed().
    cmd_FixLeftOut->setEnabled(lst_LeftOut->count() > 0 && frm_FixWorkorders::allowed());
    lbl_Approvals->setText(approvals.isEmpty() ? QString()
                                               : QStringLiteral("Approvals lapsed or ending: ") +
                                                     approvals.join(QStringLiteral("; ")));
    lbl_Approvals->setVisible(!approvals.isEmpty());
}

void frm_VendorPerformance::cmd_FixLeftOut_Click() {
    reportErrors("frm_VendorPerformance.cmd_FixLeftOut_Click", [&] {
        // Permission is checked again at click time.
        if (!frm_FixWorkorders::allowed())
            return;
        QStringList tags;
        for (int i = 0; i < lst_LeftOut->count(); ++i)
            tags << lst_LeftOut->item(i)->data(Qt::UserRole).toString();
        if (tags.isEmpty())
            return;
        frm_FixWorkorders fix(this, tags);
        ui::execModal(fix);
        // Reads again after the fix form closes, so corrected orders show up in the figures.
        ReadFigures();
    });
}

void frm_VendorPerformance::showDaysOf(int row) {
    const VendorPerformance::Vendor* vendor =
        row >= 0 && row < mModel->rowCount() ? &mModel->vendorAt(row) : nullptr;
    // Remembered so showCharts can select the same vendor again after a sort, filter or new read.
    mChartedTag = vendor ? vendor->vTag : QString();
    lst_StillOut->clear();
    if (vendor)
        for (const VendorPerformance::LateOrder& o : vendor->stillOut)
            lst_StillOut->addItem(QStringLiteral("%1 (%2): still out, %3 days late")
                                      .arg(o.workOrderNumber.isEmpty() ? QStringLiteral("no number")
                                                                       : o.workOrderNumber,
                                           o.asset, Locale::userLocale().toString(o.daysLate)));
    showByCalType(vendor);
    QChart* old = chart_Days->chart();
    chart_Days->setChart(PerformanceCharts::daysChart(vendor));
    delete old;
}

void frm_VendorPerformance::showByCalType(const VendorPerformance::Vendor* vendor) {
    const QLocale locale = Locale::userLocale();
    // A null vendor gives zero rows, which clears the table.
    const int rows = vendor ? int(vendor->byCalType.size()) : 0;
    tbl_ByCalType->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const VendorPerformance::TypeFigures& t = vendor->byCalType.at(r);
        const VendorStats::Figures& f = t.figures;
        // A blank calibration type shows as "(none given)". The on-time and mean cells are empty
        // when there is no figure.
        const QString texts[] = {t.calType.isEmpty() ? QStringLiteral("(none given)") : t.calType,
                                 locale.toString(f.closed),
                                 PerformanceTableModel::onTimeText(f, locale),
                                 f.meanDays ? locale.toString(*f.meanDays, 'f', 1) : QString()};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tbl_ByCalType->setItem(r, c, item);
        }
    }
}

QString frm_VendorPerformance::previousPeriodText() const {
    const VendorPerformance::Period before =
        VendorPerformance::previousPeriod(dt_From->date(), dt_To->date());
    return periodText(before.from, before.to);
}

QPrinter& frm_VendorPerformance::printer() {
    // Created once when first needed and kept, so choices made in the print setup carry over
    // between prints.
    if (!mPrinter) {
        mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        mPrinter->setPageOrientation(QPageLayout::Landscape);
    }
    return *mPrinter;
}

namespace {

// Who reviewed the figures and when, as the review and its export name them.
QString reviewText(const QString& reviewer) {
    const QString date = Locale::userLocale().toString(Clock::today(), QLocale::ShortFormat);
    if (reviewer.trimmed().isEmpty())
        return QStringLiteral("Printed: ") + date;
    // A blank reviewer gives "Printed:" with today's date instead of a reviewer line.
    return QStringLiteral("Reviewed by: %1    Date: %2").arg(reviewer.trimmed(), date);
}

PerformancePrinter::Page pageOf(const QDate& from, const QDate& to, const QString& reviewer) {
    const VendorPerformance::Period before = VendorPerformance::previousPeriod(from, to);
    // The period text also names the previous period that the change columns compare with.
    return {QString::fromLatin1(kCaption),
            periodText(from, to) + QStringLiteral(", compared with ") +
                periodText(before.from, before.to),
            reviewText(reviewer)};
}

} // namespace

void frm_VendorPerformance::cmd_Print_Click() {
    reportErrors("frm_VendorPerformance.cmd_Print_Click", [&] {
        // Prints only when the print setup returns true.
        if (ui::printSetup(printer(), QStringLiteral("Print Vendor Performance")))
            PerformancePrinter::print(printer(),
                                      pageOf(dt_From->date(), dt_To->date(), txt_Reviewer->text()),
                                      *mModel, *chart_OnTime, *chart_Days);
    });
}

void frm_VendorPerformance::cmd_Pdf_Click() {
    reportErrors("frm_VendorPerformance.cmd_Pdf_Click", [&] {
        const QString path =
            ui::getSaveFileName(QStringLiteral("Save as PDF"), QString(),
                                QStringLiteral("PDF files(*.pdf)"), QStringLiteral("pdf"));
        if (path.isEmpty())
            return;
        ui::BusyPointer busy;
        QPdfWriter pdf(path);
        pdf.setTitle(QString::fromLatin1(kCaption));
        // At 300 dpi the printer's gap works out to 25 units.
        pdf.setResolution(300);
        PerformancePrinter::print(pdf, pageOf(dt_From->date(), dt_To->date(), txt_Reviewer->text()),
                                  *mModel, *chart_OnTime, *chart_Days);
    });
    ui::setBusy(false);
}

void frm_VendorPerformance::cmd_Export_Click() {
    reportErrors("frm_VendorPerformance.cmd_Export_Click", [&] {
        const QString path = ui::getSaveFileName(
            QStringLiteral("Export the table"), QString(),
            QStringLiteral("Excel workbooks(*.xlsx);;Delimited text files(*.csv)"),
            QStringLiteral("xlsx"));
        if (path.isEmpty())
            return;
        ui::BusyPointer busy;
        // Both the workbook table and the CSV table are built, and the path chosen is passed to
        // ReportExport::save.
        ReportExport::Sheet sheet{mModel->sheet(), mModel->csv(), QString::fromLatin1(kCaption)};
        sheet.workbook.heading = {QString::fromLatin1(kCaption),
                                  periodText(dt_From->date(), dt_To->date()),
                                  reviewText(txt_Reviewer->text())};
        ReportExport::save(path, sheet);
    });
    ui::setBusy(false);
}
