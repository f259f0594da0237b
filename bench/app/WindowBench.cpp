// The window's figures, each beside a baseline from the same run:
// - a Down key press to the repainted viewport, on a typical page and on a page at the store's
//   capacity, beside the drawing pass alone onto an image of the viewport's size (run the
//   program once more with QT_SCALE_FACTOR=2 for the window at a device pixel ratio of 2);
// - the view's paint at a device pixel ratio of 2 beside the same at 1;
// - start-up to the first page shown, beside a bare main window shown and painted;
// - the running viewer's resident memory with a capacity page, beside the viewer with no file.
#include "app/CQINSViewApp.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewView.h"
#include "bench/app/MedianTiming.h"
#include "bench/app/WindowBenchmarks.h"
#include "display/qt/PageDrawing.h"
#include "sample/PageStore.h"
#include "tests/support/SampleFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// A two-page file of the shape, so that Down always has a page to read after an Up.
QString WrittenFile(const char* name, const qins::fixture::PageShape& shape) {
    static std::map<std::string, QString> written;
    if (const auto found = written.find(name); found != written.end()) {
        return found->second;
    }
    const QString path = qins::bench::InBenchFolder(QString::fromLatin1(name));
    qins::fixture::WriteFile(path.toStdString(),
                             qins::fixture::Encode({qins::QINS,
                                                    54,
                                                    {qins::fixture::MakePage(shape, 1),
                                                     qins::fixture::MakePage(shape, 2)}}));
    return written.emplace(name, path).first->second;
}

const qins::fixture::PageShape& ShapeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? qins::fixture::TypicalPage : qins::fixture::CapacityPage;
}

void PressKey(QWidget& view, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
}

using qins::bench::MillisecondsSince;
using qins::bench::ReportMedian;
using qins::bench::Timed;

void DownKeyToRepaint(benchmark::State& state) {
    const QString path =
        WrittenFile(state.range(0) == 0 ? "typical.qins" : "capacity.qins", ShapeOf(state));
    CQINSViewApp app;
    app.InitInstance({QStringLiteral("qinsview"), path});
    QApplication::processEvents();
    CQINSViewView& view = app.View();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        state.PauseTiming();
        PressKey(view, Qt::Key_Up); // back to page 1, so that Down reads page 2
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        PressKey(view, Qt::Key_Down); // the repaint is synchronous: it has run on return
        milliseconds.push_back(MillisecondsSince(start));
    }
    if (view.Store().PageCounter != 2) {
        state.SkipWithError("Down did not show page 2");
    }
    ReportMedian(state, milliseconds);
}

// Baseline: the drawing pass alone on the same page, onto an image of the viewport's size.
void DrawingPassAlone(benchmark::State& state) {
    CQINSViewApp app;
    app.InitInstance(
        {QStringLiteral("qinsview"),
         WrittenFile(state.range(0) == 0 ? "typical.qins" : "capacity.qins", ShapeOf(state))});
    QImage image(app.View().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    Timed(state, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        qins::DrawPage(painter, app.View().Store());
    });
}

// The view's paint at a device pixel ratio (range 1: 1 or 2), as its paint event does
// it onto the window's pixels: an image of the viewport at the ratio, the painter shifted by
// the scroll position. At 2 it is to take at most 1.5 times what it takes at 1.
void PaintAtRatio(benchmark::State& state) {
    CQINSViewApp app;
    app.InitInstance(
        {QStringLiteral("qinsview"),
         WrittenFile(state.range(0) == 0 ? "typical.qins" : "capacity.qins", ShapeOf(state))});
    const auto ratio = static_cast<double>(state.range(1));
    QImage image(app.View().viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    Timed(state, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-10, -10);
        qins::DrawPage(painter, app.View().Store());
    });
}

// Start-up: the application, its window shown, the first demo file opened and its page painted
// in the window.
void StartupToFirstPage(benchmark::State& state) {
    const QString demo = QStringLiteral(QINS_SAMPLES_FOLDER "/01-tang-quatrains.qins");
    for (auto _ : state) {
        CQINSViewApp app;
        app.InitInstance({QStringLiteral("qinsview"), demo});
        while (!app.MainFrame().windowHandle()->isExposed()) {
            QApplication::processEvents();
        }
        app.View().viewport()->repaint();
        if (app.View().Store().FileOpen != 1) {
            state.SkipWithError("the demo file did not open");
        }
        state.PauseTiming(); // closing the window is not start-up
        app.MainFrame().close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BareWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("QINSView")));
        window.resize(1000, 800);
        window.show();
        while (!window.windowHandle()->isExposed()) {
            QApplication::processEvents();
        }
        window.centralWidget()->repaint();
        state.PauseTiming();
        window.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// The real program, started on a file (or none) on the offscreen platform: its resident size
// once it has settled, in megabytes.
double ViewerResidentMegabytes(const QString& file) {
    std::vector<std::string> arguments{QINSVIEW_PROGRAM};
    if (!file.isEmpty()) {
        arguments.push_back(file.toStdString());
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return 0;
    }
    long settled = 0;
    for (int look = 0, steady = 0; look < 100 && steady < 5; ++look) {
        QThread::msleep(100);
        const long now = ResidentKilobytes(pid);
        steady = now == settled && now > 0 ? steady + 1 : 0;
        settled = now;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return static_cast<double>(settled) / 1024.0;
}

void ViewerResidentMemory(benchmark::State& state) {
    const QString file =
        state.range(0) == 0 ? QString() : WrittenFile("capacity.qins", ShapeOf(state));
    double megabytes = 0;
    for (auto _ : state) {
        megabytes = ViewerResidentMegabytes(file);
    }
    if (megabytes == 0) {
        state.SkipWithError("the viewer did not run");
    }
    state.counters["resident_MB"] = megabytes;
}

constexpr int Presses = 30;

} // namespace

// Range 0: the typical page (about 90,000 points); 1: a page at the store's capacity.
BENCHMARK(DownKeyToRepaint)->Arg(0)->Arg(1)->Iterations(Presses)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawingPassAlone)->Arg(0)->Arg(1)->Iterations(Presses)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintAtRatio)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Iterations(Presses)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartupToFirstPage)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BareWindowShown)->Iterations(10)->Unit(benchmark::kMillisecond);
// Range 0: no file (the baseline); 1: the capacity page.
BENCHMARK(ViewerResidentMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qins::bench::KeepSettingsInBenchFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A screen large enough for the window's usual size at a scale factor of 2 too, so that
        // a run at each ratio measures the same viewport.
        const QString screens = qins::bench::InBenchFolder(QStringLiteral("screens.json"));
        std::ofstream(screens.toStdString())
            << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 3200, "height": 2400}]})";
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    }
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication qt(argc, argv);
    std::printf("QApplication made in %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
    return qins::bench::RunBenchmarks(argc, argv);
}
