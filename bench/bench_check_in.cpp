// Check-in figures on a large installation: 200,000 work orders on 100,000
// items, 20,000 of them open. The two waits a user meets on the check-in screen,
// each through the real screen (repainted before a step counts as done):
//   open         the screen from nothing to its first row selected: both
//                statements, reading the rows, binding and sizing the grid
//   multi-close  "Just Close" on 100 selected rows: one transaction, a status
//                and a work-order statement per row, the rows leaving the list
// Goal: each under one second on the development machine.
//
// Run: build/bench/bench_check_in [--benchmark_filter=...]

#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "hostdb/CalibrationData.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ScriptedUi.h"
#include "receiving/ReceivingSql.h"
#include "receiving/frm_Stuffs_Back.h"
#include "schema/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kSelected = 100;

struct BigCheckIn {
    QTemporaryDir dir;
    ui::ScriptedUi script; // no prompt may wait for a user

    BigCheckIn() {
        const bigdata::Options options = bigdata::history(200000, 10);
        bigdata::layOut(dir.path(), options);

        bigdata::logInAsDemo();
        General::Open_grs_CalFields();
    }

    static std::unique_ptr<frm_Stuffs_Back> open() {
        auto screen = std::make_unique<frm_Stuffs_Back>();
        screen->show();
        QApplication::processEvents();
        return screen;
    }
};

BigCheckIn& big() {
    static BigCheckIn data;
    return data;
}

void BM_OpenCheckInScreen(benchmark::State& state) {
    big();
    int rows = 0;
    for (auto _ : state) {
        auto screen = BigCheckIn::open();
        rows = screen->listRows().recordCount();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["open work orders"] = rows;
}
BENCHMARK(BM_OpenCheckInScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The data layer's part of opening: the two statements read into row sets.
void BM_StatementsAlone(benchmark::State& state) {
    big();
    const AppState& s = appState();
    const ReceivingSql::ListTitles titles{
        QStringLiteral("Customer"), QStringLiteral("Asset Number"), QStringLiteral("Manufacturer"),
        QStringLiteral("Model"), QStringLiteral("Description")};
    for (auto _ : state) {
        db::Recordset list =
            s.gConn->openRecordset(ReceivingSql::Open_Disp_RS_CheckIn(s.gSegregate, titles));
        db::Recordset workOrders = s.gConn->openRecordset(ReceivingSql::Open_WO());
        benchmark::DoNotOptimize(list.recordCount() + workOrders.recordCount());
    }
}
BENCHMARK(BM_StatementsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MultiClose100(benchmark::State& state) {
    big();
    auto screen = BigCheckIn::open();
    screen->chkMultiItemClose->click();
    QTableView* grid = screen->Grid;
    for (auto _ : state) {
        state.PauseTiming();
        const QItemSelection rows(grid->model()->index(0, 0),
                                  grid->model()->index(kSelected - 1, 0));
        grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
        const int before = screen->listRows().recordCount();
        state.ResumeTiming();
        screen->CloseWO_Cal[1]->click();
        QApplication::processEvents();
        state.PauseTiming();
        if (screen->listRows().recordCount() != before - kSelected)
            state.SkipWithError("the close failed");
        state.ResumeTiming();
    }
    state.counters["rows per click"] = kSelected;
}
BENCHMARK(BM_MultiClose100)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return bigdata::runScreenBenchmarks(argc, argv, [] { big(); });
}
