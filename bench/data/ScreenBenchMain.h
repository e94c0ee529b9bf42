#pragma once

#include "core/AppState.h"
#include "platform/Locale.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <functional>

namespace bigdata {

// The main() of a benchmark that drives screens: an offscreen application in
// US English whose per-user settings stay out of the user's own, prepare()
// laying out the large installation before anything is timed, and finish()
// dropping the screens it built while the application still lives.
inline int runScreenBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                               const std::function<void()>& finish = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    resetAppState();
    return 0;
}

} // namespace bigdata
