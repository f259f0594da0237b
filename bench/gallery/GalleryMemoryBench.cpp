// The window's resident memory with a gallery of 25,000 samples of one code (a plain program: its
// figures are megabytes), beside the baseline from the same run, the window without it:
// - open: the gallery scanned, ordered and drawn, every cell scrolled through once; the target
//   is at most 200 MB more than the window alone;
// - closed: after Escape closes it; the target is nothing left: the heap in use back to the
//   window's, and a second gallery taking what the first left rather than adding to it.
// Each sample is a character of 8 strokes of 25 points, as handwriting is.
#include "app/CQINSViewApp.h"
#include "app/dataset/GalleryWindow.h"
#include "app/inspect/PageInspector.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewView.h"
#include "bench/app/WindowBenchmarks.h"
#include "tests/support/SampleFixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

constexpr int Files = 50;
constexpr int Lines = 20;
constexpr int CharsPerLine = 25; // 500 samples a file, 25,000 in all

// The resident set of this process in MB, as the kernel counts it.
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// What the program holds of the heap, over every arena, in MB.
double HeapInUseMb() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0;
}

void Settle() {
    for (int k = 0; k < 5; ++k) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    qins::bench::KeepSettingsInBenchFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const QString folder = qins::bench::InBenchFolder(QStringLiteral("corpus"));
    QDir().mkpath(folder);
    qins::fixture::Page page = qins::fixture::MakePage(
        {Lines, CharsPerLine, Lines * CharsPerLine * 8, Lines * CharsPerLine * 8 * 25});
    for (qins::fixture::Line& line : page.lines)
        for (qins::fixture::Char& character : line.chars) {
            character.code[0] = 0xB0;
            character.code[1] = 0xA1;
        }
    const std::vector<unsigned char> bytes = qins::fixture::Encode({qins::QINS, 54, {page}});
    for (int f = 0; f < Files; ++f)
        qins::fixture::WriteFile(
            QDir(folder)
                .filePath(QStringLiteral("f%1.qins").arg(f, 3, 10, QLatin1Char('0')))
                .toStdString(),
            bytes);

    CQINSViewApp app;
    app.InitInstance(
        {QStringLiteral("qinsview"), QDir(folder).filePath(QStringLiteral("f000.qins"))});
    Settle();
    app.View().Inspector().SelectCharacter(qins::CharRef{0, 0});
    const double window = ResidentMb();
    const double windowHeap = HeapInUseMb();
    std::printf("window alone (baseline): %.1f MB resident, %.1f MB of heap in use\n", window,
                windowHeap);
    // Twice: what the first leaves is taken again by the second, not added to.
    for (int round = 1; round <= 2; ++round) {
        QElapsedTimer scan;
        scan.start();
        app.MainFrame().findChild<QAction*>(QStringLiteral("ID_DATASET_GALLERY"))->trigger();
        auto* gallery = app.MainFrame().findChild<GalleryWindow*>();
        QSignalSpy scanned(gallery, &GalleryWindow::scanFinished);
        while (gallery->Scanning())
            scanned.wait(60000);
        const double scanSeconds = static_cast<double>(scan.elapsed()) / 1000.0;
        QListWidget& cells = gallery->Cells();
        // Every cell drawn once, as a reviewer scrolling through them draws them.
        QScrollBar* bar = cells.verticalScrollBar();
        for (int at = bar->minimum(); at <= bar->maximum(); at += std::max(1, bar->pageStep())) {
            bar->setValue(at);
            cells.viewport()->repaint();
        }
        Settle();
        const double open = ResidentMb();
        const int samples = cells.count();
        const double pools = static_cast<double>(gallery->Samples().Bytes()) / 1048576.0;
        QTest::keyClick(&cells, Qt::Key_Escape);
        Settle();
        const double closed = ResidentMb();
        const double heap = HeapInUseMb();
        std::printf("round %d: %d samples scanned and ordered in %.2f s; open %.1f MB, %+.1f MB "
                    "over the window (target at "
                    "most +200 MB; the samples' pools %.1f MB, %.0f bytes a sample); closed "
                    "%.1f MB, %+.1f MB over the window, heap in use %+.1f MB over the "
                    "window's (target 0)\n",
                    round, samples, scanSeconds, open, open - window, pools,
                    pools * 1048576.0 / std::max(samples, 1), closed, closed - window,
                    heap - windowHeap);
        if (app.MainFrame().findChild<GalleryWindow*>() != nullptr)
            std::printf("the gallery is still there after Escape\n");
    }
    return 0;
}
