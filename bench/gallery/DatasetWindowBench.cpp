// The window's Dataset menu, each figure beside a baseline from the same run:
// - Find's next occurrence on the page shown (F3, then Shift+F3 back), to the repainted view,
//   beside the drawing pass alone on the same page onto an image of the viewport's size: the
//   target is one frame (16.7 ms);
// - the gallery's first cells shown, from the start of its scan, beside the scan alone until
//   it hands over the same first samples: the difference, the window's part, is to stay within
//   100 ms.
#include "app/CQINSViewApp.h"
#include "app/dataset/CodeFind.h"
#include "app/dataset/GalleryWindow.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewView.h"
#include "bench/app/MedianTiming.h"
#include "bench/app/WindowBenchmarks.h"
#include "bench/gallery/GalleryCorpus.h"
#include "dataset/suspects/CodeSamples.h"
#include "display/qt/PageDrawing.h"
#include "sample/PageStore.h"
#include "tests/support/SampleFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Presses = 50;

// A page of 20 lines of 25 characters, the rare code at two places of it.
QString FindFile() {
    QString path = qins::bench::InBenchFolder(QStringLiteral("find.qins"));
    if (QFile::exists(path))
        return path;
    qins::fixture::Page page = qins::fixture::MakePage({20, 25, 500, 12000});
    for (qins::fixture::Line& line : page.lines)
        for (qins::fixture::Char& character : line.chars)
            character.code[0] = 0xB0;
    for (const auto& [line, c] :
         {std::pair<std::size_t, std::size_t>{3, 4}, std::pair<std::size_t, std::size_t>{15, 20}}) {
        page.lines[line].chars[c].code[0] = static_cast<unsigned char>(qins::bench::RareCode >> 8);
        page.lines[line].chars[c].code[1] =
            static_cast<unsigned char>(qins::bench::RareCode & 0xFF);
    }
    qins::fixture::WriteFile(path.toStdString(), qins::fixture::Encode({qins::QINS, 54, {page}}));
    return path;
}

QString GalleryFolder() {
    QString folder = qins::bench::InBenchFolder(QStringLiteral("corpus"));
    if (!QFile::exists(folder))
        qins::bench::WriteGalleryCorpus(folder.toStdString(), 200, 100);
    return folder;
}

void FindOnThePageShown(benchmark::State& state) {
    CQINSViewApp app;
    app.InitInstance({QStringLiteral("qinsview"), FindFile()});
    QApplication::processEvents();
    CQINSViewView& view = app.View();
    auto* find = view.findChild<CodeFind*>();
    find->Find(QStringLiteral("c4a9"), qins::dataset::FindDirection::Forward);
    QAction* next = app.MainFrame().findChild<QAction*>(QStringLiteral("ID_DATASET_FIND_NEXT"));
    QAction* previous =
        app.MainFrame().findChild<QAction*>(QStringLiteral("ID_DATASET_FIND_PREVIOUS"));
    bool forward = true;
    qins::bench::Timed(state, [&] {
        (forward ? next : previous)->trigger();
        forward = !forward;
        view.viewport()->repaint();
    });
    if (find->Searching())
        state.SkipWithError("the page shown did not hold the next occurrence");
}

// Baseline: the drawing pass alone on the same page.
void DrawingPassAlone(benchmark::State& state) {
    CQINSViewApp app;
    app.InitInstance({QStringLiteral("qinsview"), FindFile()});
    QImage image(app.View().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qins::bench::Timed(state, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        qins::DrawPage(painter, app.View().Store());
    });
}

void GalleryFirstCellsShown(benchmark::State& state) {
    const std::string folder = GalleryFolder().toStdString();
    qins::bench::Timed(state, [&] {
        GalleryWindow gallery(qins::bench::RareCode, folder, nullptr);
        gallery.show();
        bool added = false;
        QObject::connect(&gallery, &GalleryWindow::cellsAdded, [&] { added = true; });
        gallery.Scan(false);
        while (!added)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        gallery.Cells().viewport()->repaint();
        gallery.CancelScan();
    });
}

// Baseline: the same scan until it hands over the first file with samples.
void ScanToFirstSamples(benchmark::State& state) {
    qins::dataset::FileSearch search;
    search.Paths = {GalleryFolder().toStdString()};
    qins::bench::Timed(state, [&] {
        std::vector<qins::dataset::FoundFile> files;
        std::string problem;
        qins::dataset::FindSampleFiles(search, files, problem);
        std::atomic<bool> stop{false};
        const int jobs = std::max<int>(1, static_cast<int>(qins::dataset::JobCount(0)) - 1);
        qins::dataset::ScanCodeSamples(
            files, qins::bench::RareCode, {jobs, false}, &stop,
            [&](const qins::dataset::FoundFile&, qins::dataset::FileSamples& found) {
                if (!found.Samples.empty())
                    stop = true;
            });
    });
}

} // namespace

BENCHMARK(FindOnThePageShown)->Iterations(Presses)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawingPassAlone)->Iterations(Presses)->Unit(benchmark::kMillisecond);
BENCHMARK(GalleryFirstCellsShown)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanToFirstSamples)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return qins::bench::RunWindowBenchmarks(argc, argv);
}
