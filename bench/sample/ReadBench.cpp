// Reading pages with the viewer's reader, each beside its baseline in the same run: one read()
// of the same bytes and the plainest loop that turns them into the same points.
#include "bench/sample/BenchFiles.h"
#include "sample/SampleReader.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace qins::bench {
namespace {

using namespace fixture;

// Times PageStore reads against PlainFloatDecode on files built from the same shapes. For a single
// page, the file is written and opened before the timed loop, and each pass reads that page again;
// for the long file, each reader pass opens it anew and runs to its end. The reader's benchmarks
// check the store after the loop and report an error if the read fell short. Throughput counts the
// whole file's bytes per pass on both sides, so the figures of a pair compare directly.
std::vector<unsigned char> OnePageFile(const PageShape& shape) {
    return Encode({QINS, 54, {MakePage(shape)}});
}

void ReadOnePage(benchmark::State& state, const PageShape& shape, const char* name) {
    const std::vector<unsigned char> bytes = OnePageFile(shape);
    const std::string path = WrittenFile(name, bytes).string();
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINS;
    OpenSampleFile(*store, path);
    ReleasePageLists(*store);
    // An untimed first read, so that the loop has a page to step back from on its first pass.
    ReadNextPage(*store);
    for (auto _ : state) {
        // Each pass goes back over the page just read, empties its lists and reads it again;
        // without the step back the next read would be at the end of the file.
        SeekPreviousPage(*store);
        ReleasePageLists(*store);
        ReadNextPage(*store);
        benchmark::DoNotOptimize(store->InkPoints[0]);
    }
    // Looks at the store as the last pass left it, outside the timing.
    if (store->Damage.Fault != ReadFault::None || store->StrokeCount != shape.strokes)
        state.SkipWithError("the page was not read whole");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BaselineOnePage(benchmark::State& state, const PageShape& shape, const char* name) {
    // Not const: the contents built here go into the file, then the vector serves as the buffer
    // each pass reads into, already of the file's size.
    std::vector<unsigned char> bytes = OnePageFile(shape);
    const std::string path = WrittenFile(name, bytes).string();
    std::vector<InkPoint> points(MaxPoints);
    // One descriptor serves every pass, since PlainFloatDecode reads from offset 0 with pread and
    // needs no seek.
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainFloatDecode(fd, bytes, points, QINS));
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void ReadTypicalPage(benchmark::State& state) {
    ReadOnePage(state, TypicalPage, "qins-bench-typical.qins");
}
void BaselineTypicalPage(benchmark::State& state) {
    BaselineOnePage(state, TypicalPage, "qins-bench-typical.qins");
}
void ReadCapacityPage(benchmark::State& state) {
    ReadOnePage(state, CapacityPage, "qins-bench-capacity.qins");
}
void BaselineCapacityPage(benchmark::State& state) {
    BaselineOnePage(state, CapacityPage, "qins-bench-capacity.qins");
}

void ReadLongFile(benchmark::State& state) {
    const std::vector<unsigned char> bytes = LongFileBytes();
    const std::string path = WrittenFile("qins-bench-5000.qinl", bytes).string();
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINL;
    for (auto _ : state) {
        // Opened inside the loop because every pass must start again at page 1, so the cost of
        // opening is part of the figure.
        OpenSampleFile(*store, path);
        while (store->EndOfFile == 0) {
            ReleasePageLists(*store);
            ReadNextPage(*store);
        }
        benchmark::DoNotOptimize(store->PageCounter);
    }
    // PageCounter is that of the last pass, which must have reached all 5000 pages.
    if (store->PageCounter != LongFilePages)
        state.SkipWithError("the file was not read whole");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BaselineLongFile(benchmark::State& state) {
    std::vector<unsigned char> bytes = LongFileBytes();
    const std::string path = WrittenFile("qins-bench-5000.qinl", bytes).string();
    // Space for one page's 1000 points is enough: PlainFloatDecode fills from index 0 again on
    // each page.
    std::vector<InkPoint> points(static_cast<std::size_t>(LongFilePage.points));
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainFloatDecode(fd, bytes, points, QINL));
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(ReadTypicalPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BaselineTypicalPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadCapacityPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BaselineCapacityPage)->Unit(benchmark::kMicrosecond);
// Milliseconds here, as one pass covers 5000 pages rather than one.
BENCHMARK(ReadLongFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineLongFile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qins::bench

// Defines main, so it stands outside the namespaces.
BENCHMARK_MAIN();
