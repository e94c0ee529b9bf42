// Fix Workorders on a large installation: 200,000 work orders on 100,000
// items, every one of them in the grid. The waits a user meets, each through
// the real screen (repainted before a step counts as done):
//   open    from nothing to a scrollable grid: the statement, reading the rows,
//           binding and sizing the columns
//   scroll  a page down through the middle of the history
//   sort    a header click (the row set sorted, the grid reset)
// Goal: opening under one second on the development machine; scrolling and
// sorting without a pause a user notices.
// SteppedOpen: the open as the program runs it, the work orders read in steps
// on a thread of their own: first rows shown, complete, the longest stall of
// the window's thread (goal under 100 ms) and the raw figure, the plain SQLite
// API stepping the same engine statement.
//
// Run: build/bench/bench_fix_workorders [--benchmark_filter=...]

#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "data/SteppedProbe.h"
#include "maintenance/FixWorkordersSql.h"
#include "maintenance/frm_FixWorkorders.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ScriptedUi.h"
#include "schema/Options.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct BigHistory {
    QTemporaryDir dir;
    ui::ScriptedUi script; // no prompt may wait for a user
    QString databasePath;

    BigHistory() {
        const bigdata::Options options = bigdata::history(200000, 10);
        databasePath = bigdata::layOutForReading(dir.path(), options).databasePath;

        bigdata::logInAsDemo();
    }

    static std::unique_ptr<frm_FixWorkorders> open() {
        auto screen = std::make_unique<frm_FixWorkorders>();
        screen->show();
        QApplication::processEvents();
        return screen;
    }
};

BigHistory& big() {
    static BigHistory data;
    return data;
}

void BM_OpenFixWorkorders(benchmark::State& state) {
    big();
    int rows = 0;
    for (auto _ : state) {
        auto screen = BigHistory::open();
        screen->Grid->viewport()->repaint();
        rows = screen->rows().recordCount();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["work orders"] = rows;
}
BENCHMARK(BM_OpenFixWorkorders)->Unit(benchmark::kMillisecond)->Iterations(3);

// The data layer's part of opening: the statement read into a row set.
void BM_StatementAlone(benchmark::State& state) {
    big();
    const AppState& s = appState();
    for (auto _ : state) {
        db::Recordset rows = s.gConn->openRecordset(
            FixWorkordersSql::Form_Load(s.gSegregate, QStringLiteral("Asset Number"), false));
        benchmark::DoNotOptimize(rows.recordCount());
    }
}
BENCHMARK(BM_StatementAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SteppedOpen(benchmark::State& state) {
    BigHistory& b = big();
    const AppState& s = appState();
    const QString sql = FixWorkordersSql::Form_Load(s.gSegregate, QStringLiteral("Asset Number"),
                                                    s.gShowCustomerMenu, false);
    const QString engineSql = bigdata::engineStatement(*s.gConn, sql);
    b.script.letBackgroundWorkRun(true);
    bigdata::PairedFigures f;
    for (auto _ : state) {
        f = bigdata::measurePaired(
            [&] {
                std::unique_ptr<frm_FixWorkorders> screen;
                const bigdata::SteppedFigures one = bigdata::measureSteppedRead(
                    [&] {
                        screen = BigHistory::open();
                        return screen->findChild<ui::SteppedRead*>();
                    },
                    [&] { return screen->rows().isOpen() ? screen->rows().recordCount() : 0; });
                state.PauseTiming();
                screen.reset();
                state.ResumeTiming();
                return one;
            },
            [&] { return bigdata::rawStepMs(b.databasePath, engineSql); });
    }
    b.script.letBackgroundWorkRun(false);
    bigdata::count(state, f);
}
BENCHMARK(BM_SteppedOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScrollAPage(benchmark::State& state) {
    big();
    auto screen = BigHistory::open();
    QScrollBar* bar = screen->Grid->verticalScrollBar();
    int at = bar->maximum() / 2;
    for (auto _ : state) {
        bar->setValue(at += bar->pageStep());
        screen->Grid->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SortByHeader(benchmark::State& state) {
    big();
    auto screen = BigHistory::open();
    QHeaderView* header = screen->Grid->horizontalHeader();
    for (auto _ : state) {
        header->sectionClicked(header->logicalIndex(8));
        screen->Grid->viewport()->repaint();
    }
}
BENCHMARK(BM_SortByHeader)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv) {
    return bigdata::runScreenBenchmarks(argc, argv, [] { big(); });
}
