/*
 * Runs the report template screen: it lists the template files of the report folder, runs the
 * chosen one into a previewed report, and lets Print and Export act on that report. RunReport is
 * the one entry for all three actions: it sets mRunning and the busy cursor, disables the buttons,
 * and a scope guard enables them again from whether mCurrent holds a report. preview replaces
 * mCurrent only after the prompts are answered and the run succeeds, and a cancelled prompt
 * empties it. Two printers are kept: mPreviewPrinter, at screen resolution, supplies the viewer's
 * page layout, while printer() is made on first use at high resolution for printing and setup.
 */
#include "frm_Reports_Crystal.h"

#include "CalibrationKey.h"
#include "ReportPictures.h"
#include "TemplateExport.h"
#include "TemplateFiles.h"
#include "TemplatePictures.h"
#include "TemplateViewer.h"
#include "core/AppError.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "frm_TemplatePrompts.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/SelectionFormula.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Progress.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes an auto-raised tool button with 32×32 icons; its icon is set later in Form_Load, after the
// picture sets are registered.
QToolButton* pictureButton(QWidget* parent, const char* name, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    return b;
}

} // namespace

frm_Reports_Crystal::frm_Reports_Crystal(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frm_Reports_Crystal"));
    createControls();
    Form_Load();
}

frm_Reports_Crystal::~frm_Reports_Crystal() {
    // The viewer lets go of the report before the report goes.
    CRViewer->clear();
}

void frm_Reports_Crystal::createControls() {
    // gFromShipping is read once, here, so the title and the first choice's text follow its value
    // when the screen is built.
    const bool shipping = appState().gFromShipping;
    setWindowTitle(shipping ? QStringLiteral("Shipping Reports")
                            : QStringLiteral("Crystal Reports..."));
    opt_ODQ = new QRadioButton(shipping ? QStringLiteral("ODQ Shipping Reports Only")
                                        : QStringLiteral("ODQ Reports Only"),
                               this);
    opt_ODQ->setObjectName(QStringLiteral("opt_ODQ"));
    opt_All = new QRadioButton(QStringLiteral("All Reports"), this);
    opt_All->setObjectName(QStringLiteral("opt_All"));
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    cmd_Preview = pictureButton(this, "cmd_Preview", QStringLiteral("Display report"));
    cmd_Print = pictureButton(this, "cmd_Print", QString());
    cmd_Export = pictureButton(this, "cmd_Export", QStringLiteral("Export Report"));
    cmd_PrinterSetup = new QPushButton(QStringLiteral("Printer Setup"), this);
    cmd_PrinterSetup->setObjectName(QStringLiteral("cmd_PrinterSetup"));
    // Unlike printer(), the preview printer exists from the start, because preview takes its page
    // layout from it.
    mPreviewPrinter = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    CRViewer = new TemplateViewer(this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));

    auto* actions = new QHBoxLayout;
    actions->addWidget(cmd_Preview);
    actions->addWidget(cmd_Print);
    actions->addWidget(cmd_Export);
    actions->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(opt_ODQ);
    left->addWidget(opt_All);
    left->addLayout(actions);
    left->addWidget(cmd_PrinterSetup, 0, Qt::AlignLeft);
    left->addWidget(File1, 1);
    // The viewer shows once a report has been previewed.
    CRViewer->hide();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 0);
    layout->addWidget(CRViewer, 1);
    File1->setMinimumWidth(240);

    connect(opt_ODQ, &QRadioButton::clicked, this, [this] { opt_ODQ_Click(); });
    connect(opt_All, &QRadioButton::clicked, this, [this] { opt_All_Click(); });
    // The three buttons pass RunReport its index: 0 previews, 1 prints, 2 exports; a double click
    // on a file and Enter in the list (eventFilter) also preview.
    connect(cmd_Preview, &QToolButton::clicked, this, [this] { RunReport(0); });
    connect(cmd_Print, &QToolButton::clicked, this, [this] { RunReport(1); });
    connect(cmd_Export, &QToolButton::clicked, this, [this] { RunReport(2); });
    connect(cmd_PrinterSetup, &QPushButton::clicked, this, [this] { cmd_PrinterSetup_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { RunReport(0); });
    File1->installEventFilter(this);
}

void frm_Reports_Crystal::Form_Load() {
    // A throw inside the lambda skips the steps after it, such as the sizing and the first file
    // list.
    reportErrors(QStringLiteral("frm_Reports_Crystal.Form_Load"), [&] {
        ReportPictures::registerPictures();
        TemplatePictures::registerPictures();
        setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
        cmd_PrinterSetup->setIcon(ui::ImageList::icon(QStringLiteral("BlueDot")));
        cmd_Preview->setIcon(ReportPictures::buttonIcon(QStringLiteral("PrintPreview"),
                                                        QStringLiteral("PrintPreviewDisabled")));
        cmd_Print->setIcon(ReportPictures::buttonIcon(QStringLiteral("Printer"),
                                                      QStringLiteral("PrinterDisabled")));
        cmd_Export->setIcon(
            ReportPictures::buttonIcon(QStringLiteral("Export"), QStringLiteral("ExportDisabled")));
        // This call makes the high-resolution printer, so the Print tooltip names its printer from
        // the start.
        cmd_Print->setToolTip(printer().printerName());
        mDir = appState().gReportDir;
        showFiles(TemplateFiles::pattern(TemplateFiles::Choice::Opening, appState().gFromShipping));
        opt_ODQ->setChecked(true);
        // Nothing has been previewed yet, so only Preview is enabled again; Print, Export and
        // Printer Setup wait for a report.
        setActionsEnabled(false);
        cmd_Preview->setEnabled(true);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Takes 80% of the available width and 60% of its height, e.g. an area of 1920×1040
            // gives 1536×624.
            resize(area.width() * 8 / 10, area.height() * 6 / 10);
        }
        General::CenterForm(*this);
        File1->setFocus();
    });
}

void frm_Reports_Crystal::showFiles(const QString& pattern) {
    // The pattern is kept for listPattern. Selecting the first row gives preview an item; an empty
    // list leaves none, which preview turns into a TemplateError while no report is current.
    mPattern = pattern;
    File1->clear();
    File1->addItems(TemplateFiles::list(mDir, pattern));
    if (File1->count() > 0)
        File1->setCurrentRow(0);
}

void frm_Reports_Crystal::opt_ODQ_Click() {
    showFiles(TemplateFiles::pattern(TemplateFiles::Choice::OdqOnly, appState().gFromShipping));
}

void frm_Reports_Crystal::opt_All_Click() {
    showFiles(TemplateFiles::pattern(TemplateFiles::Choice::All, appState().gFromShipping));
}

QPrinter& frm_Reports_Crystal::printer() {
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *mPrinter;
}

void frm_Reports_Crystal::setActionsEnabled(bool enabled) {
    cmd_Preview->setEnabled(enabled);
    cmd_Print->setEnabled(enabled);
    cmd_Export->setEnabled(enabled);
    cmd_PrinterSetup->setEnabled(enabled);
}

void frm_Reports_Crystal::tell(const QString& text) {
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Warning, windowTitle());
}

void frm_Reports_Crystal::RunReport(int index) {
    // Guards against re-entry, e.g. a second Enter or double click arriving during a run.
    if (mRunning)
        return;
    mRunning = true;
    ui::setBusy(true);
    setActionsEnabled(false);
    // Set when a preview ends with no current report; the guard then leaves every button as
    // setActionsEnabled(false) left it.
    bool keyCancelled = false;
    // Runs on every way out of this method. Otherwise Preview is enabled and Print, Export and
    // Printer Setup follow whether a report is current.
    const auto finish = qScopeGuard([&] {
        if (!keyCancelled) {
            cmd_Preview->setEnabled(true);
            const bool current = mCurrent != nullptr;
            cmd_Print->setEnabled(current);
            cmd_Export->setEnabled(current);
            cmd_PrinterSetup->setEnabled(current);
        }
        File1->setEnabled(true);
        ui::setBusy(false);
        mRunning = false;
        File1->setFocus();
    });
    reportErrors(QStringLiteral("frm_Reports_Crystal.RunReport"), [&] {
        // Template and formula errors become a warning with their text; any other error goes on to
        // reportErrors.
        try {
            if (index == 1)
                print();
            else if (index == 2)
                exportReport();
            else if (index == 0) {
                preview();
                // Skipped when preview throws, so a failed preview leaves keyCancelled false and
                // the buttons follow the report still current.
                keyCancelled = !mCurrent;
            }
        } catch (const report::TemplateError& e) {
            tell(QStringLiteral("The report cannot be shown.\n\n") + e.text());
        } catch (const report::FormulaError& e) {
            tell(QStringLiteral("The report cannot be shown.\n\n") + e.text());
        }
    });
}

void frm_Reports_Crystal::preview() {
    AppState& s = appState();
    s.gDialogReturn.clear();
    const QListWidgetItem* item = File1->currentItem();
    // With no file selected the report already shown stays; only when there is none does it fail.
    if (!item) {
        if (!mCurrent)
            throw report::TemplateError(mDir, 0, QStringLiteral("no report template is selected"));
        return;
    }
    const QString path = QDir(mDir).filePath(item->text());
    const report::Template tpl = report::readTemplate(path);
    report::RunSettings settings;
    settings.names.insert(QStringLiteral("@segregate"), s.gSegregate);
    if (!TemplatePrompts::ask(tpl, *s.gConn, settings, this)) {
        // A cancelled prompt drops the current report.
        mCurrent.reset();
        mCurrentPath.clear();
        CRViewer->clear();
        CRViewer->hide();
        return;
    }
    // The shipping selection limits the reports only for the first choice; "All Reports" runs them
    // unlimited.
    if (s.gFromShipping && opt_ODQ->isChecked())
        settings.selectionFormula = s.gReportSelection;
    // An empty gDateFormat falls back to "m/d/yyyy".
    settings.datePattern = s.gDateFormat.isEmpty() ? QStringLiteral("m/d/yyyy") : s.gDateFormat;
    settings.locale = Locale::userLocale();
    settings.printDate = Clock::today();
    // The run is built in a local first, so a throw from runTemplate leaves the previous report
    // and the viewer as they were.
    auto run = std::make_unique<report::ReportRun>(report::runTemplate(tpl, *s.gConn, settings));
    // The viewer lets go of the old report before the move below destroys it.
    CRViewer->clear();
    mCurrent = std::move(run);
    mCurrentPath = path;
    // The preview printer takes the template's paper and the run's locale, and its page layout is
    // what the viewer lays pages out on.
    report::prepareDevice(*mPreviewPrinter, mCurrent->tpl, mCurrent->settings.locale);
    CRViewer->show();
    CRViewer->showReport(*mCurrent, mPreviewPrinter->pageLayout());
}

void frm_Reports_Crystal::print() {
    if (!mCurrent)
        return;
    // The template's page settings are applied before the setup dialog, so the dialog opens on
    // them and the user's changes are the ones printed; printing happens only if the dialog is
    // accepted.
    report::prepareDevice(printer(), mCurrent->tpl, mCurrent->settings.locale);
    if (ui::printSetup(printer(), windowTitle()))
        report::printRun(*mCurrent, printer());
}

void frm_Reports_Crystal::exportReport() {
    if (!mCurrent)
        return;
    const QFileInfo source(mCurrentPath);
    // Proposes the template's name in the report folder; completeBaseName drops only the last
    // suffix, so "a.b.rpt" gives "a.b". The default suffix is "pdf".
    const QString path = ui::getSaveFileName(QStringLiteral("Export Report"),
                                             QDir(mDir).filePath(source.completeBaseName()),
                                             TemplateExport::fileFilter(), QStringLiteral("pdf"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        // The progress runs from 0 to the report's row count as save writes rows.
        ui::Progress progress(QStringLiteral("Export Report"), QStringLiteral("Writing rows"),
                              mCurrent->rowCount());
        TemplateExport::save(*mCurrent, path, &progress);
    } catch (const report::TemplateError& e) {
        tell(QStringLiteral("The report cannot be exported.\n\n") + e.text());
    } catch (const AppError& e) {
        tell(QStringLiteral("The report cannot be exported.\n\n") + e.description());
    }
}

void frm_Reports_Crystal::cmd_PrinterSetup_Click() {
    reportErrors(QStringLiteral("frm_Reports_Crystal.cmd_PrinterSetup_Click"), [&] {
        // This dialog is not under RunReport's mRunning guard; when accepted, the Print tooltip
        // shows the newly chosen printer.
        if (ui::printSetup(printer(), QStringLiteral("Printer Setup")))
            cmd_Print->setToolTip(printer().printerName());
    });
    File1->setFocus();
}

bool frm_Reports_Crystal::eventFilter(QObject* watched, QEvent* event) {
    // Return and Enter in the file list preview the selected template and are used up; other keys
    // and widgets go to the base filter.
    if (watched == File1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunReport(0);
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void frm_Reports_Crystal::done(int result) {
    // Cleared on close, so the flag does not carry over to an opening of the screen from
    // elsewhere.
    appState().gFromShipping = false;
    ui::Screen::done(result);
}
