#pragma once

#include "BenchMain.h"
#include "platform/Locale.h"

#include <QApplication>
#include <QStandardPaths>

namespace bigdata {

// The main() of a benchmark that drives screens: an offscreen application in
// US English whose per-user settings stay out of the user's own.
inline int runScreenBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                               const std::function<void()>& finish = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return runBenchmarks(argc, argv, prepare, finish);
}

} // namespace bigdata
