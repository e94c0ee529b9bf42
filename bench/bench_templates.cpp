// Report template figures over 10,000 open work orders, with the sample
// template "ODQ Open work orders.rpt" (grouped by vendor, totals per vendor and
// in all):
//   run      reading the template, its query and the rows (no drawing)
//   preview  what the user waits for after Preview on the real screen: the
//            run, the layout and the preview's pages, until the first page
//            is painted
//   pdf      the whole report written as a PDF file
// Goal: the first page shown in under 1 s, the whole PDF in under 5 s.
//
// The same report cut to its first 2,000 rows, as the user meets it on the
// screen:
//   first page  Preview until the first page is painted (the window takes no
//               input meanwhile); goal under 0.5 s
//   all pages   Preview until every page is laid out, the window's events
//               running between the steps; "longest step ms" is the longest
//               the window's thread was held by one layout step (goal: well
//               under 100 ms, so that typing and clicks keep answering)
//
// Run: build/bench/bench_templates [--benchmark_filter=...]

#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/TemplateViewer.h"
#include "reports/frm_Reports_Crystal.h"
#include "schema/Options.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kWorkOrders = 10000;
const QString kTemplate = QStringLiteral("ODQ Open work orders.rpt");
const QString kTemplate2000 = QStringLiteral("ODQ Open work orders 2000.rpt");
constexpr int kRows2000 = 2000;

struct BigTemplates {
    QTemporaryDir dir;
    ui::ScriptedUi script; // no prompt may wait for a user
    std::unique_ptr<frm_Reports_Crystal> screen;
    QString path;

    BigTemplates() {
        bigdata::Options options = bigdata::history(kWorkOrders, 100);
        options.items = kWorkOrders;
        const hoststub::Installation inst = bigdata::layOutForReading(dir.path(), options);
        path = QDir(inst.reportDir).filePath(kTemplate);
        QFile::copy(QDir(QStringLiteral(SENDAWAY_SAMPLES_DIR)).filePath(kTemplate), path);
        writeFirstRowsTemplate(QDir(inst.reportDir).filePath(kTemplate2000));

        bigdata::logInAsDemo();
        appState().gReportDir = inst.reportDir;

        screen = std::make_unique<frm_Reports_Crystal>();
        screen->show();
        QApplication::processEvents();
    }

    // The sample with its query cut to the first rows.
    void writeFirstRowsTemplate(const QString& to) const {
        QFile sample(path);
        QFile out(to);
        if (!sample.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            qFatal("cannot copy the sample template");
        QString text = QString::fromUtf8(sample.readAll());
        const QString order = QStringLiteral("order by Name, ShipDate, I4201");
        if (!text.contains(order))
            qFatal("the sample template's query has changed");
        text.replace(order, order + QStringLiteral("\nlimit %1").arg(kRows2000));
        out.write(text.toUtf8());
    }

    void select(const QString& file) {
        const auto found = screen->File1->findItems(file, Qt::MatchFixedString);
        if (found.size() != 1)
            qFatal("the template is not listed");
        screen->File1->setCurrentItem(found.first());
    }

    report::ReportRun run() const {
        report::RunSettings settings;
        settings.names.insert(QStringLiteral("@segregate"), appState().gSegregate);
        settings.locale = Locale::userLocale();
        settings.printDate = Clock::today();
        return report::runTemplate(report::readTemplate(path), *appState().gConn, settings);
    }
};

BigTemplates& templates() {
    static BigTemplates big;
    return big;
}

void BM_RunTemplate(benchmark::State& state) {
    BigTemplates& t = templates();
    int rows = 0;
    for (auto _ : state)
        rows = t.run().rowCount();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RunTemplate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PreviewUntilFirstPageShown(benchmark::State& state) {
    BigTemplates& t = templates();
    t.select(kTemplate);
    for (auto _ : state) {
        t.screen->RunReport(0);
        t.screen->CRViewer->repaint();
        QApplication::processEvents();
    }
    state.counters["pages"] = t.screen->CRViewer->pageCount();
    state.counters["rows"] = t.screen->currentReport() ? t.screen->currentReport()->rowCount() : 0;
}
BENCHMARK(BM_PreviewUntilFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Preview2000FirstPage(benchmark::State& state) {
    BigTemplates& t = templates();
    t.select(kTemplate2000);
    int pagesShown = 0;
    for (auto _ : state) {
        t.screen->RunReport(0);
        t.screen->CRViewer->repaint();
        pagesShown = t.screen->CRViewer->pageCount();
        state.PauseTiming();
        t.screen->CRViewer->finishLayout();
        state.ResumeTiming();
    }
    state.counters["pages shown"] = pagesShown;
    state.counters["pages"] = t.screen->CRViewer->pageCount();
    state.counters["rows"] = t.screen->currentReport() ? t.screen->currentReport()->rowCount() : 0;
}
BENCHMARK(BM_Preview2000FirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Preview2000AllPages(benchmark::State& state) {
    BigTemplates& t = templates();
    t.select(kTemplate2000);
    double longest = 0;
    for (auto _ : state) {
        t.screen->RunReport(0);
        while (!t.screen->CRViewer->isComplete())
            QApplication::processEvents();
        longest = std::max(longest, t.screen->CRViewer->longestStepMs());
    }
    state.counters["pages"] = t.screen->CRViewer->pageCount();
    state.counters["longest step ms"] = longest;
}
BENCHMARK(BM_Preview2000AllPages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WholePdf(benchmark::State& state) {
    BigTemplates& t = templates();
    const report::ReportRun run = t.run();
    const QString pdf = t.dir.filePath(QStringLiteral("big.pdf"));
    int pages = 0;
    for (auto _ : state)
        pages = report::savePdf(run, pdf);
    state.counters["pages"] = pages;
    state.counters["MB"] = double(QFile(pdf).size()) / 1e6;
}
BENCHMARK(BM_WholePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The layout alone, on a printer's page at screen resolution.
void BM_LayoutOnly(benchmark::State& state) {
    BigTemplates& t = templates();
    const report::ReportRun run = t.run();
    QPrinter printer(QPrinter::ScreenResolution);
    report::prepareDevice(printer, run.tpl, run.settings.locale);
    const QRect area = printer.pageLayout().paintRectPixels(printer.logicalDpiX());
    int pages = 0;
    for (auto _ : state)
        pages = int(report::layOut(run, printer, QSizeF(area.size())).pages.size());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The PDF as the user gets it from Export: the run and the file.
void BM_RunAndWholePdf(benchmark::State& state) {
    BigTemplates& t = templates();
    const QString pdf = t.dir.filePath(QStringLiteral("big2.pdf"));
    for (auto _ : state)
        report::savePdf(t.run(), pdf);
}
BENCHMARK(BM_RunAndWholePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bigdata::runScreenBenchmarks(
        argc, argv, [] { templates(); }, [] { templates().screen.reset(); });
}
