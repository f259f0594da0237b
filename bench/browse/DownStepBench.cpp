// One Down step on a typical page (read, spread, title, and a repaint that runs the drawing
// pass onto an image), beside its baseline in the same run: the drawing pass alone on the same
// page.
#include "bench/BenchFolder.h"
#include "browse/KeyNavigation.h"
#include "browse/OpenCommand.h"
#include "display/qt/PageDrawing.h"
#include "platform/VirtualKeys.h"
#include "sample/SampleReader.h"
#include "tests/support/SampleFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace qins::bench {
namespace {

// A window of a common size.
constexpr int ViewWidth = 1280;
constexpr int ViewHeight = 1024;

// Erases the view and runs the drawing pass, as the window's repaint does.
void Draw(QImage& image, PageStore& store) {
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(painter, store);
}

// Whether the drawing left anything on the white image: a figure for a blank view means nothing.
bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != 0xFFFFFFFFu)
                return true;
        }
    }
    return false;
}

// The window's part of a step: the repaint draws the page onto an image.
class DrawingHost final : public ViewHost {
public:
    explicit DrawingHost(PageStore& store)
        : Store(store), Image(ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied) {}

    void SetTitle(const std::string& title) override { Title = title; }
    void Repaint() override { Draw(Image, Store); }
    void ShowMessage(std::string_view, const std::string&) override {}
    void SetScrollSizes(std::int32_t, std::int32_t) override {}
    std::optional<std::string> RunOpenDialog() override { return std::nullopt; }
    void ShowPageStatus(const std::string&) override {}

    PageStore& Store;
    QImage Image;
    std::string Title;
};

// The one-page typical file, alone in a folder of its own, opened and shown as the Open command
// shows it.
class OpenTypicalPage {
public:
    OpenTypicalPage() : Store(std::make_unique<PageStore>()), Host(*Store) {
        const std::filesystem::path path = BenchSubfolder("alone") / "typical.qins";
        fixture::WriteFile(path,
                           fixture::Encode({QINS, 54, {fixture::MakePage(fixture::TypicalPage)}}));
        OpenChosenPath(*Store, Host, path.string());
    }
    std::unique_ptr<PageStore> Store;
    DrawingHost Host;
};

void DownStep(benchmark::State& state) {
    OpenTypicalPage file;
    KeyBrowsing browsing;
    for (auto _ : state) {
        state.PauseTiming();
        SeekPreviousPage(*file.Store); // back before the page, so that Down reads it again
        state.ResumeTiming();
        OnKeyDown(*file.Store, file.Host, browsing, VK_DOWN, 1, 0);
    }
    if (file.Host.Title != "typical - P1-Page1 - File: 1/1 " || !HasInk(file.Host.Image))
        state.SkipWithError(("the step did not show the page: " + file.Host.Title).c_str());
}

void BaselineDrawingPass(benchmark::State& state) {
    OpenTypicalPage file;
    for (auto _ : state)
        Draw(file.Host.Image, *file.Store);
    if (!HasInk(file.Host.Image))
        state.SkipWithError("the drawing pass drew nothing");
}

BENCHMARK(DownStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineDrawingPass)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qins::bench

int main(int argc, char** argv) {
    // The drawing pass writes text, which needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
