#pragma once

#include "core/AppState.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace bigdata {

// A benchmark program's main after its application object exists: the large
// installation is laid out by prepare before anything is timed.
inline int runBenchmarks(int& argc, char** argv, const std::function<void()>& prepare) {
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resetAppState();
    return 0;
}

} // namespace bigdata
