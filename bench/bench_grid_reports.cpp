// Grid report figures over a large history: 200,000 work orders (a tenth open)
// on 100,000 items. The three steps a user waits for on "All external service
// records", each through the real report screen and its grid (the window is
// repainted before a step counts as done):
//   open    RunQuery: the statement, reading the rows, the title, fitting widths
//   sort    a header click (the direction alternates, the column changes)
//   filter  typing a prefix into the vendor name's filter cell
// and, for comparison, the statement alone read into a row set; and the
// page layout of printing every row (rows measured, long texts wrapped).
// Every report read in steps as the program reads it (SteppedRead/...): the
// first rows shown, the whole read, the longest stall of the window's thread
// (goal under 100 ms) and the raw figure, the plain SQLite API stepping the
// same engine statement.
// Goal: each under one second on the development machine.
//
// Run: build-rel/bench/bench_grid_reports [--benchmark_filter=...]

#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "data/SteppedProbe.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ScriptedUi.h"
#include "receiving/ReceivingSql.h"
#include "reports/FilterHeader.h"
#include "reports/GridPrinter.h"
#include "reports/ReportTableModel.h"
#include "reports/frm_Reports_Canned.h"
#include "schema/Options.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kWorkOrders = 200000;

struct BigReports {
    QTemporaryDir dir;
    ui::ScriptedUi script; // no prompt may wait for a user
    std::unique_ptr<frm_Reports_Canned> screen;
    QString databasePath;

    BigReports() {
        const bigdata::Options options = bigdata::history(kWorkOrders, 10);
        databasePath = bigdata::layOutForReading(dir.path(), options).databasePath;

        bigdata::logInAsDemo();
        AppState& s = appState();
        s.gOpt_ServiceTypeLabel_1 = QStringLiteral("Just Calibrate");

        screen = std::make_unique<frm_Reports_Canned>();
        screen->show();
        QApplication::processEvents();
        screen->TreeView1->setCurrentItem(screen->TreeView1->topLevelItem(1)->child(0));
    }

    void open() {
        screen->RunQuery();
        QApplication::processEvents();
    }
    int column(const char* caption) const {
        return screen->model().columnOf(QString::fromLatin1(caption));
    }
};

BigReports& reports() {
    static BigReports big;
    return big;
}

void BM_OpenAllExternalServiceRecords(benchmark::State& state) {
    BigReports& r = reports();
    for (auto _ : state) {
        r.open();
        benchmark::DoNotOptimize(r.screen->model().rowCount());
    }
    state.counters["rows"] = r.screen->model().rowCount();
    state.SetLabel(r.screen->lbl_Title->text().toStdString());
}
BENCHMARK(BM_OpenAllExternalServiceRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of opening that is the data layer's: the same statement read into a
// row set, without the screen.
void BM_StatementAlone(benchmark::State& state) {
    BigReports& r = reports();
    const QString sql = r.screen->TreeView1->topLevelItem(1)
                            ->child(0)
                            ->data(0, frm_Reports_Canned::StatementRole)
                            .toString();
    for (auto _ : state) {
        db::Recordset rows = appState().gConn->openRecordset(sql);
        benchmark::DoNotOptimize(rows.recordCount());
    }
}
BENCHMARK(BM_StatementAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortByHeaderClick(benchmark::State& state) {
    BigReports& r = reports();
    r.open();
    const int columns[] = {r.column("Vendor Name"), r.column("ShipDate"), r.column("FinalCost"),
                           r.column("Asset Number")};
    int i = 0;
    for (auto _ : state) {
        r.screen->Grid_HeadClick(columns[i++ % 4]);
        QApplication::processEvents();
        benchmark::DoNotOptimize(r.screen->rows().sort());
    }
}
BENCHMARK(BM_SortByHeaderClick)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_FilterByTypedPrefix(benchmark::State& state) {
    BigReports& r = reports();
    r.open();
    r.screen->cmd_Filter->setChecked(true);
    QLineEdit* cell = r.screen->GridHeader->filterCell(r.column("Vendor Name"));
    const char* prefixes[] = {"n", "no", "s", "su"};
    int i = 0;
    int shown = 0;
    for (auto _ : state) {
        cell->setText(QString::fromLatin1(prefixes[i++ % 4]));
        QApplication::processEvents();
        shown = r.screen->model().rowCount();
    }
    state.counters["rows shown"] = shown;
}
BENCHMARK(BM_FilterByTypedPrefix)->Unit(benchmark::kMillisecond)->Iterations(8);

// Laying out the pages of a print of every row: what the printer waits for
// before the first page.
void BM_PrintPageLayout(benchmark::State& state) {
    BigReports& r = reports();
    r.open();
    QPdfWriter pdf(r.dir.filePath(QStringLiteral("layout.pdf")));
    pdf.setPageOrientation(QPageLayout::Landscape);
    const GridPrinter::Page page = r.screen->printPage();
    int pages = 0;
    for (auto _ : state)
        pages = GridPrinter::pageCount(pdf, r.screen->model(), page);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPageLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void steppedRead(benchmark::State& state, int group, int number) {
    BigReports& r = reports();
    QTreeWidgetItem* node = r.screen->TreeView1->topLevelItem(group)->child(number);
    const QString sql = node->data(0, frm_Reports_Canned::StatementRole).toString();
    r.script.letBackgroundWorkRun(true);
    bigdata::SteppedFigures f;
    for (auto _ : state) {
        r.screen->TreeView1->setCurrentItem(node);
        f = bigdata::measureSteppedRead(
            [&] {
                r.screen->RunQuery();
                return r.screen->findChild<ui::SteppedRead*>();
            },
            [&] { return r.screen->model().rowCount(); });
    }
    r.script.letBackgroundWorkRun(false);
    const double raw =
        bigdata::rawStepMs(r.databasePath, bigdata::engineStatement(*appState().gConn, sql));
    bigdata::count(state, f, raw);
    state.SetLabel(r.screen->lbl_Title->text().toStdString());
}

// The check-in list's statement read in steps by the data layer, off the
// window's thread, beside the raw figure (the check-in screen itself still
// reads it whole).
void BM_CheckInListInSteps(benchmark::State& state) {
    BigReports& r = reports();
    const AppState& s = appState();
    const ReceivingSql::ListTitles titles{
        QStringLiteral("Customer"), QStringLiteral("Asset Number"), QStringLiteral("Manufacturer"),
        QStringLiteral("Model"), QStringLiteral("Description")};
    const QString sql = ReceivingSql::Open_Disp_RS_CheckIn(s.gSegregate, titles);
    r.script.letBackgroundWorkRun(true);
    bigdata::SteppedFigures f;
    for (auto _ : state) {
        ui::SteppedRead read;
        int rows = 0;
        QObject::connect(&read, &ui::SteppedRead::rowsArrived,
                         [&](const db::ResultPtr& step) { rows += step->rowCount; });
        f = bigdata::measureSteppedRead(
            [&] {
                read.start(*s.gConn, sql);
                return &read;
            },
            [&] { return rows; });
    }
    r.script.letBackgroundWorkRun(false);
    bigdata::count(state, f,
                   bigdata::rawStepMs(r.databasePath, bigdata::engineStatement(*s.gConn, sql)));
}
BENCHMARK(BM_CheckInListInSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// One benchmark per report of the tree.
void registerSteppedReads() {
    QTreeWidget* tree = reports().screen->TreeView1;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int n = 0; n < tree->topLevelItem(g)->childCount(); ++n) {
            const std::string name = "SteppedRead/" + std::to_string(g) + "." +
                                     tree->topLevelItem(g)->child(n)->text(0).toStdString();
            benchmark::RegisterBenchmark(name.c_str(), steppedRead, g, n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
}

} // namespace

int main(int argc, char** argv) {
    return bigdata::runScreenBenchmarks(
        argc, argv,
        [] {
            reports();
            registerSteppedReads();
        },
        [] { reports().screen.reset(); });
}
