// Vendor performance over a large history: 1,000,000 work orders (90 % closed,
// received 2019 to 2024) on 100,000 items, 200 vendors, with their first
// promises and a history table of 3,000,000 rows, for the unrestricted demo
// user, as the screen reads them (each period beside the one before it):
//   read/year     the figures of one year (2023) and of 2022, on a connection
//                 of their own
//   read/all      the figures of the whole history (every closed work order)
//                 and of the six years before it
//   screen/all    the screen reading the whole history off the window's
//                 thread, timed until the table and charts show; the counter
//                 longest_gap_ms is the longest the window's event loop went
//                 without running a 10 ms timer meanwhile (the window blocked)
// Goal: under 2 s, the window never blocked.
//
// Run: SENDAWAY_BENCH_CACHE=DIR build/bench/bench_vendor_performance
// (DIR keeps the laid-out history between runs; without it, it is laid out
// in a temporary folder each run, which takes minutes).

#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "hostdb/SharedConnection.h"
#include "performance/PerformanceTableModel.h"
#include "performance/frm_VendorPerformance.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "vendors/VendorPerformance.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kWorkOrders = 1000000;
const QDate kFirst(2019, 1, 1);
const QDate kLast(2024, 12, 31);

struct BigHistory {
    QTemporaryDir dir;
    BigHistory() {
        bigdata::Options options = bigdata::history(kWorkOrders, 10);
        options.historyRowsPerOrder = 3;
        bigdata::layOutForReading(dir.path(), options);
        bigdata::logInAsDemo();
    }
};

BigHistory& history() {
    static BigHistory data;
    return data;
}

void count(benchmark::State& state, const VendorPerformance::Compared& read) {
    int closed = 0, before = 0;
    for (const VendorPerformance::Vendor& v : read.vendors)
        closed += v.figures.closed;
    for (const VendorPerformance::Vendor& v : read.previous)
        before += v.figures.closed;
    state.counters["vendors"] = read.vendors.size();
    state.counters["closed"] = closed;
    state.counters["closed_before"] = before;
}

void BM_ReadYear(benchmark::State& state) {
    history();
    const db::ConnectionInfo login = hostdb::sharedConnection().info();
    VendorPerformance::Compared read;
    for (auto _ : state)
        read = VendorPerformance::ReadWithPreviousBeside(login, appState().gSegregate,
                                                         QDate(2023, 1, 1), QDate(2023, 12, 31));
    count(state, read);
}
BENCHMARK(BM_ReadYear)
    ->Name("read/year")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_ReadAll(benchmark::State& state) {
    history();
    const db::ConnectionInfo login = hostdb::sharedConnection().info();
    VendorPerformance::Compared read;
    for (auto _ : state)
        read =
            VendorPerformance::ReadWithPreviousBeside(login, appState().gSegregate, kFirst, kLast);
    count(state, read);
}
BENCHMARK(BM_ReadAll)
    ->Name("read/all")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_ScreenAll(benchmark::State& state) {
    history();
    ui::ScriptedUi script;
    script.letBackgroundWorkRun(true);
    frm_VendorPerformance screen;
    screen.show();
    QEventLoop loop;
    QObject::connect(&screen, &frm_VendorPerformance::figuresShown, &loop, &QEventLoop::quit);
    if (screen.isReading())
        loop.exec();
    screen.dt_To->setDate(kLast);
    if (screen.isReading())
        loop.exec();
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    bool oneDayLater = false;
    for (auto _ : state) {
        // A new first day starts a new read of (nearly) the whole history.
        screen.dt_From->setDate(oneDayLater ? kFirst.addDays(1) : kFirst);
        oneDayLater = !oneDayLater;
        sinceTick.start();
        ticker.start();
        if (screen.isReading())
            loop.exec();
        ticker.stop();
    }
    state.counters["longest_gap_ms"] = double(longestGap);
    state.counters["closed"] = screen.model().closedShown();
}
BENCHMARK(BM_ScreenAll)
    ->Name("screen/all")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bigdata::runScreenBenchmarks(argc, argv, [] { history(); });
}
