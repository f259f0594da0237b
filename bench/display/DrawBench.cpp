// The drawing pass onto an image of the scroll extents at scale 1.5, each page beside its
// baseline in the same run: a plain Bresenham loop drawing the same segments into a byte
// buffer of the same size. A spacing step and the pass after it on a page of repeated listings
// beside the same on a typical page: the repeated page is to stay within 5 times the typical.
#include "bench/OffscreenBenchmarks.h"
#include "display/PageGeometry.h"
#include "display/PageGeometryCache.h"
#include "display/PageRenderer.h"
#include "display/Zoom.h"
#include "display/qt/LabelCells.h"
#include "display/qt/PageDrawing.h"
#include "tests/display/ReadPage.h"
#include "tests/display/RecordingCDC.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <vector>

namespace qins::bench {
namespace {

using namespace fixture;

constexpr double Scale = 1.5;

std::unique_ptr<PageStore> SpreadPage(const PageShape& shape) {
    auto store = testkit::ReadFirstPage(MakePage(shape));
    ApplyLineSpacing(*store);
    store->ViewScale = Scale;
    return store;
}

QImage WhiteImage() {
    const ScrollSizes size = ScrollExtents(Scale);
    QImage image(size.Width, size.Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void DrawOnImage(benchmark::State& state, const PageShape& shape, bool forgetLabels) {
    auto store = SpreadPage(shape);
    QImage image = WhiteImage();
    for (auto _ : state) {
        if (forgetLabels) {
            state.PauseTiming();
            LabelCells::Forget();
            state.ResumeTiming();
        }
        QPainter painter(&image);
        DrawPage(painter, *store);
    }
    benchmark::DoNotOptimize(image.constBits());
}

// The pass's segments, as a recording context sees them.
std::vector<testkit::RecordingCDC::Segment> SegmentsOf(const PageShape& shape) {
    auto store = SpreadPage(shape);
    testkit::RecordingCDC dc;
    dc.KeepCalls = false;
    OnDraw(*store, dc);
    return dc.Segments;
}

// Bresenham, the end point excluded, every pixel checked against the buffer.
void PlainLine(unsigned char* pixels, int width, int height, int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (static_cast<unsigned>(x0) < static_cast<unsigned>(width) &&
            static_cast<unsigned>(y0) < static_cast<unsigned>(height))
            pixels[y0 * width + x0] = 1;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Baseline(benchmark::State& state, const PageShape& shape) {
    const auto segments = SegmentsOf(shape);
    const ScrollSizes size = ScrollExtents(Scale);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size.Width) *
                                      static_cast<std::size_t>(size.Height));
    for (auto _ : state) {
        for (const auto& s : segments)
            PlainLine(pixels.data(), size.Width, size.Height, s.x0, s.y0, s.x1, s.y1);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["segments"] = static_cast<double>(segments.size());
}

// One stroke of 32,767 points that each of the 100 lines lists 32,767 times, and a first line
// of 200 characters that list it as often: every list as long as its count allows.
Page RepeatedListingsPage() {
    constexpr std::int16_t Most = 32767;
    Page page;
    page.strokes.resize(1);
    for (int j = 0; j < Most; ++j)
        page.strokes[0].points.push_back(
            {static_cast<std::int16_t>(j % 1000), static_cast<std::int16_t>(j / 1000)});
    const std::vector<std::int16_t> everyListing(Most, 0);
    page.lines.assign(MaxLines, Line{everyListing, {}});
    page.lines[0].chars.assign(MaxCharsPerLine, Char{{0xB0, 0xA1}, everyListing});
    return page;
}

// "Normal" then "Larger", each with its repaint, as the window does them.
void SpacingStepsAndPasses(benchmark::State& state, PageStore& store) {
    ApplyLineSpacing(store);
    store.ViewScale = Scale;
    QImage image = WhiteImage();
    PageGeometryCache geometry;
    for (auto _ : state) {
        for (void (*step)(PageStore&) : {RevertLineSpacing, ApplyLineSpacing}) {
            step(store);
            geometry.Forget();
            QPainter painter(&image);
            DrawPage(painter, store, &geometry);
        }
    }
    benchmark::DoNotOptimize(image.constBits());
}

void SpacingStepsTypicalPage(benchmark::State& state) {
    auto store = testkit::ReadFirstPage(MakePage(TypicalPage));
    SpacingStepsAndPasses(state, *store);
}
void SpacingStepsRepeatedListingsPage(benchmark::State& state) {
    auto store = testkit::ReadFirstPage(RepeatedListingsPage());
    SpacingStepsAndPasses(state, *store);
}

void DrawTypicalPage(benchmark::State& state) {
    DrawOnImage(state, TypicalPage, false);
}
void DrawTypicalPageFreshLabels(benchmark::State& state) {
    DrawOnImage(state, TypicalPage, true);
}
void BaselineTypicalPage(benchmark::State& state) {
    Baseline(state, TypicalPage);
}
void DrawCapacityPage(benchmark::State& state) {
    DrawOnImage(state, CapacityPage, false);
}
void DrawCapacityPageFreshLabels(benchmark::State& state) {
    DrawOnImage(state, CapacityPage, true);
}
void BaselineCapacityPage(benchmark::State& state) {
    Baseline(state, CapacityPage);
}

BENCHMARK(DrawTypicalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawTypicalPageFreshLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineTypicalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawCapacityPage)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawCapacityPageFreshLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineCapacityPage)->Unit(benchmark::kMillisecond);
BENCHMARK(SpacingStepsTypicalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(SpacingStepsRepeatedListingsPage)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qins::bench

int main(int argc, char** argv) {
    return qins::bench::RunOffscreenBenchmarks(argc, argv);
}
