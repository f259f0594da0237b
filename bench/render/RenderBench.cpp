// qinstool render of a typical page (90,000 points) to PNG at scale 1.5. The encoders are
// timed on the same drawn image (and on the same page on the palette canvas); the whole render
// (read, draw, encode, write) beside its baseline in the same run: the same read and drawing pass,
// then a plain libpng write of the RGB image with filter NONE and zlib level 1.
#include "bench/BenchFolder.h"
#include "bench/OffscreenBenchmarks.h"
#include "browse/PageRead.h"
#include "display/LabelCellCache.h"
#include "display/Zoom.h"
#include "display/qt/CanvasLabelCells.h"
#include "display/qt/PageDrawing.h"
#include "output/PngWriter.h"
#include "sample/SampleReader.h"
#include "tests/support/SampleFixture.h"
#include "tools/common/PageRender.h"
#include "tools/draw/RenderCommand.h"
#include "version/Version.h"

#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <sstream>
#include <stdexcept>

namespace qins::bench {
namespace {

namespace fs = std::filesystem;

constexpr double Scale = 1.5;

// The name depends on the kind alone and a file already there is used as it is, so a changed
// TypicalPage shows only once the old file is gone from the folder.
std::string TypicalFile(std::int32_t kind) {
    const fs::path path = BenchFolder() / (kind == QINS ? "typical.qins" : "typical.qinl");
    if (!fs::exists(path))
        fixture::WriteFile(path,
                           fixture::Encode({kind, 54, {fixture::MakePage(fixture::TypicalPage)}}));
    return path.string();
}

// Reads and draws anew on each call, which lets the whole-render baseline time this work, while
// the encoder benchmarks go through Page and draw only once.
QImage DrawnPage(const std::string& file, std::int32_t kind) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = kind;
    if (!OpenSampleFile(*store, file))
        throw std::runtime_error("cannot open " + file);
    ReadPage(*store);
    // The same Scale must go to the store and to ScrollExtents, or the drawing would not match the
    // size of the image made for it.
    store->ViewScale = Scale;
    const ScrollSizes size = ScrollExtents(Scale);
    QImage image(size.Width, size.Height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels. The white fill must come before DrawPage, or the
    // encoded bytes would vary with whatever the memory held.
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    DrawPage(painter, *store);
    return image;
}

// Both images are drawn on the first call, whichever kind is asked for, and live until the program
// ends. Callers fetch theirs before the timing loop, so neither drawing counts in an encoder's
// figure.
const QImage& Page(std::int32_t kind) {
    static const QImage qins = DrawnPage(TypicalFile(QINS), QINS);
    static const QImage qinl = DrawnPage(TypicalFile(QINL), QINL);
    return kind == QINS ? qins : qinl;
}

// libpng, RGB, filter NONE, zlib level 1.
bool PlainLibpng(const QImage& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so every later failure frees both structs and
    // closes the file on this one path. The three pointers are set before setjmp and not changed
    // after it, which keeps their values defined after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Without this libpng would choose among filters for the rows of an RGB image, and the
    // baseline would time that choice too.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // The header promises three bytes a pixel but a Format_RGB32 row has four. On a little-endian
    // machine red, 0xFFFF0000, lies in memory as 00 00 FF FF: the filler setting drops the last
    // byte and the BGR setting turns the rest into FF 00 00.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_bgr(png);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last buffered bytes may reach the disk only at fclose, so a full disk can show up here
    // first and has to count as a failure.
    return std::fclose(file) == 0;
}

// Called after the loop, so looking up the size is not timed. Each iteration writes the same path
// again, and the size is that of the last file written.
void Report(benchmark::State& state, const std::string& path) {
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}

// A negative level leaves Qt's own default. Otherwise the + 8 rounds the division up so that Qt's
// truncating formula returns the level asked for: level 1 gives quality 100 - 99 / 9 = 89, and 11
// * 9 / 91 is 1 again. Rounded down it would be quality 90, which Qt turns into level 0.
void EncodeQt(benchmark::State& state, std::int32_t kind, int level) {
    const QImage& image = Page(kind);
    const std::string path = (BenchFolder() / "qt.png").string();
    for (auto _ : state) {
        QImageWriter writer(QString::fromStdString(path), "PNG");
        // Qt takes the zlib level as a quality: (100 - quality) * 9 / 91.
        if (level >= 0)
            writer.setQuality(100 - (level * 91 + 8) / 9);
        if (!writer.write(image))
            state.SkipWithError("not written");
    }
    Report(state, path);
}

void EncodeLibpng(benchmark::State& state, std::int32_t kind) {
    const QImage& image = Page(kind);
    const std::string path = (BenchFolder() / "libpng.png").string();
    for (auto _ : state)
        if (!PlainLibpng(image, path))
            state.SkipWithError("not written");
    Report(state, path);
}

void EncodeOurs(benchmark::State& state, std::int32_t kind) {
    const QImage& image = Page(kind);
    const std::string path = (BenchFolder() / "ours.png").string();
    // One writer serves all iterations, so its construction is not timed, whereas the output file
    // is opened and committed inside the loop as part of the cost. The row stride is passed in
    // pixels, hence bytesPerLine() / 4. Commit is reached only when both Open and Write succeed.
    PngWriter png;
    for (auto _ : state) {
        OutputFile out;
        if (!out.Open(path) ||
            !png.Write({reinterpret_cast<const std::uint32_t*>(image.constBits()),
                        image.bytesPerLine() / 4, image.width(), image.height()},
                       out) ||
            !out.Commit())
            state.SkipWithError("not written");
    }
    Report(state, path);
}

// The same page drawn on the palette canvas, written with its palette and no scan.
void EncodeQinsPalette(benchmark::State& state) {
    // Reading and drawing are done once, ahead of the loop, so the figure covers the writing alone
    // and can stand beside the other encoders.
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINS;
    if (!OpenSampleFile(*store, TypicalFile(QINS))) {
        state.SkipWithError("not opened");
        return;
    }
    ReadPage(*store);
    store->ViewScale = Scale;
    LabelCellCache cache("", ProgramVersion);
    CanvasLabelCells cells(cache);
    PageGeometryCache geometry;
    PaletteCanvas canvas;
    if (!DrawOnPalette(*store, ScrollExtents(Scale), canvas, cells, geometry)) {
        state.SkipWithError("not drawn");
        return;
    }
    const std::string path = (BenchFolder() / "palette.png").string();
    PngWriter png;
    // WritePalettePng hands back a text, and one that is not empty counts as a failure.
    for (auto _ : state)
        if (!WritePalettePng(canvas, path, png).empty())
            state.SkipWithError("not written");
    Report(state, path);
}

void EncodeQinsQtDefault(benchmark::State& state) {
    EncodeQt(state, QINS, -1);
}
void EncodeQinsQtLevel1(benchmark::State& state) {
    EncodeQt(state, QINS, 1);
}
void EncodeQinsLibpngNoneLevel1(benchmark::State& state) {
    EncodeLibpng(state, QINS);
}
void EncodeQinsOurs(benchmark::State& state) {
    EncodeOurs(state, QINS);
}
void EncodeQinlLibpngNoneLevel1(benchmark::State& state) {
    EncodeLibpng(state, QINL);
}
void EncodeQinlOurs(benchmark::State& state) {
    EncodeOurs(state, QINL);
}

// The whole render, as qinstool render runs it.
void RenderTypicalPage(benchmark::State& state, std::int32_t kind) {
    const std::string file = TypicalFile(kind);
    const std::string path = (BenchFolder() / "render.png").string();
    std::ostringstream errors;
    // Only the input and output are set, so the scale is the default of RenderOptions. The
    // baseline draws at Scale, and the two figures compare like with like only while those scales
    // agree.
    RenderOptions options;
    options.File = file;
    options.Output = path;
    for (auto _ : state)
        if (RunRender(options, errors) != 0)
            state.SkipWithError("not rendered");
    Report(state, path);
}

// The same read and pass, then the plain libpng write.
void BaselineRenderTypicalPage(benchmark::State& state, std::int32_t kind) {
    // The file is made before the loop, so its writing is not timed even on the first run.
    // DrawnPage is called in each iteration instead of Page, whose kept image would leave the read
    // and the drawing out of the baseline.
    const std::string file = TypicalFile(kind);
    const std::string path = (BenchFolder() / "baseline.png").string();
    for (auto _ : state)
        if (!PlainLibpng(DrawnPage(file, kind), path))
            state.SkipWithError("not written");
    Report(state, path);
}

void RenderQinsPage(benchmark::State& state) {
    RenderTypicalPage(state, QINS);
}
void BaselineRenderQinsPage(benchmark::State& state) {
    BaselineRenderTypicalPage(state, QINS);
}
void RenderQinlPage(benchmark::State& state) {
    RenderTypicalPage(state, QINL);
}
void BaselineRenderQinlPage(benchmark::State& state) {
    BaselineRenderTypicalPage(state, QINL);
}

// Registration happens before main, but the bodies run only once the benchmarks are started, after
// main has set the cache folder.
BENCHMARK(EncodeQinsQtDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeQinsQtLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeQinsLibpngNoneLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeQinsOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeQinsPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeQinlLibpngNoneLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeQinlOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderQinsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineRenderQinsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderQinlPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineRenderQinlPage)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qins::bench

// The variable has to be set before any benchmark runs, since a render may look for its cache from
// then on. The final 1 replaces a value already in the environment.
int main(int argc, char** argv) {
    // Label cells kept by the renders go to the benchmark's folder, never the user's.
    setenv("XDG_CACHE_HOME", (qins::bench::BenchFolder() / "cache").c_str(), 1);
    return qins::bench::RunOffscreenBenchmarks(argc, argv);
}
