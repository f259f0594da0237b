// The start of a benchmark program that opens the viewer's window: the settings it writes kept in
// a scratch folder, an application, then the benchmarks.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace qins::bench {

// The settings the window writes go to the scratch folder, never the user's.
inline void KeepSettingsIn(const QTemporaryDir& scratch) {
    qputenv("HOME", scratch.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
}

// Runs the program's benchmarks in the application already made; the exit status for main.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs the program's benchmarks in an application on Qt's offscreen platform, unless the
// environment names another, with the settings kept in scratch.
inline int RunWindowBenchmarks(int argc, char** argv, const QTemporaryDir& scratch) {
    KeepSettingsIn(scratch);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    return RunBenchmarks(argc, argv);
}

} // namespace qins::bench
