// Start-up on a large history (100,000 items, 10 % of the work orders open),
// as main() starts the program with the demo user's trelmo.ini:
//   usable   from the main window's creation until its load handler has
//            returned and the window has painted: log-in, reference data,
//            the own tables checked, options, menus unlocked
//   figures  from the same start until the status figures are on their labels
//            (they are counted on a thread of their own)
// Goal at 1,000,000 work orders: usable under 1 s, figures under 3 s.
//
// Run: build/bench/bench_startup [--benchmark_filter=...] [--workorders=N]
// (SENDAWAY_BENCH_CACHE keeps the installation between runs.)

#include "app/TaskScreens.h"
#include "app/frm_Main.h"
#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "platform/ui/ScriptedUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

int gWorkOrders = 1000000;

struct BigStart {
    QTemporaryDir dir;
    BigStart() {
        bigdata::layOutForReading(dir.path(), bigdata::history(gWorkOrders, 10));
        TaskScreens::registerProgramScreens();
    }
};

BigStart& big() {
    static BigStart data;
    return data;
}

// Runs the window's event loop until the figures are shown; the longest gap
// between two ticks of a 10 ms timer meanwhile is the longest the window
// could not answer.
qint64 waitForFigures(frm_Main& main, qint64* longestStallMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    *longestStallMs = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        *longestStallMs = std::max(*longestStallMs, now - lastTick);
        lastTick = now;
    });
    QEventLoop loop;
    QObject::connect(&main, &frm_Main::metricsShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    tick.start();
    if (main.metricsCounting())
        loop.exec();
    return clock.elapsed();
}

void BM_StartUp(benchmark::State& state) {
    big();
    double usableMs = 0, figuresMs = 0, stallMs = 0;
    for (auto _ : state) {
        ui::ScriptedUi script; // no prompt may wait for a user
        script.letBackgroundWorkRun(true);
        QElapsedTimer clock;
        clock.start();
        auto main = std::make_unique<frm_Main>(CommandLine::fromArguments({}));
        main->MDIForm_Load();
        main->repaint();
        const qint64 usable = clock.elapsed();
        qint64 stall = 0;
        const qint64 figures = usable + waitForFigures(*main, &stall);
        if (main->metricsCounting() || !appState().gLoggedIn) {
            state.SkipWithError("the start-up did not finish");
            break;
        }
        usableMs += usable;
        figuresMs += figures;
        stallMs = std::max<double>(stallMs, stall);
        state.counters["out"] = appState().gItemsOut;
        main->Log_out();
        main.reset();
        resetAppState();
    }
    const double n = double(state.iterations());
    state.counters["usable_ms"] = usableMs / n;
    state.counters["figures_ms"] = figuresMs / n;
    state.counters["longest_stall_ms"] = stallMs;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--workorders=", 13) == 0)
            gWorkOrders = QByteArray(argv[i] + 13).toInt();
    return bigdata::runScreenBenchmarks(argc, argv, [] { big(); });
}
