#pragma once

#include "core/AppState.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace bigdata {

// A benchmark program's main after its application object exists: the large
// installation is laid out by prepare before anything is timed, and finish
// drops what the benchmarks built while the application still lives.
inline int runBenchmarks(int& argc, char** argv, const std::function<void()>& prepare,
                         const std::function<void()>& finish = {}) {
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
