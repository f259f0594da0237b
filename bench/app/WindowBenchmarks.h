// The start of a benchmark program that opens the viewer's window: the settings it writes kept in
// the benchmark's temporary folder, an application, then the benchmarks.
#pragma once

#include "bench/BenchFolder.h"

#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

namespace qins::bench {

// The path of name in the benchmark's temporary folder.
inline QString InBenchFolder(const QString& name) {
    return QString::fromStdString((BenchFolder() / name.toStdString()).string());
}

// The settings the window writes go to the benchmark's temporary folder, never the user's.
inline void KeepSettingsInBenchFolder() {
    const QString home = QString::fromStdString(BenchFolder().string());
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.toLocal8Bit());
}

// Runs the program's benchmarks in the application already made; the exit status for main.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs the program's benchmarks in an application on Qt's offscreen platform, unless the
// environment names another, with the settings kept in the benchmark's temporary folder.
inline int RunWindowBenchmarks(int argc, char** argv) {
    KeepSettingsInBenchFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    return RunBenchmarks(argc, argv);
}

} // namespace qins::bench
