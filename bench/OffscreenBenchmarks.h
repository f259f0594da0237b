#pragma once

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace qins::bench {

// Runs the program's benchmarks inside an application on Qt's offscreen platform, unless the
// environment names another: fonts need an application, and no display is needed. Returns the
// exit status for main.
inline int RunOffscreenBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qins::bench
