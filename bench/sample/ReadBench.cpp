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

std::vector<unsigned char> OnePageFile(const PageShape& shape) {
    return Encode({QINS, 54, {MakePage(shape)}});
}

// One read of the whole open file, then its strokes' points widened in float (the same points
// as the reader's), one at a time, page by page.
std::int64_t BaselineRead(int fd, std::vector<unsigned char>& bytes, std::vector<InkPoint>& points,
                          std::int32_t kind) {
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    const unsigned char* p = bytes.data() + 54;
    const unsigned char* end = bytes.data() + got;
    const auto i16 = [](const unsigned char* b) {
        return static_cast<std::int16_t>(b[0] | b[1] << 8);
    };
    std::int64_t total = 0;
    while (p < end) {
        const std::int32_t strokes =
            static_cast<std::int32_t>(p[8] | p[9] << 8 | p[10] << 16 | p[11] << 24);
        p += 12;
        std::size_t n = 0;
        for (std::int32_t s = 0; s < strokes; ++s) {
            const int count = i16(p);
            p += 2;
            for (int j = 0; j < count; ++j, p += 4)
                points[n++] = {static_cast<float>(i16(p)) / 10.0f,
                               static_cast<float>(i16(p + 2)) / -10.0f};
        }
        total += static_cast<std::int64_t>(n);
        // Step over the lines to the next page; the baseline keeps nothing of them.
        int lines = i16(p);
        p += 2;
        while (lines-- > 0) {
            p += 2 + 2 * i16(p);
            if (kind == QINL)
                continue;
            int chars = i16(p);
            p += 2;
            while (chars-- > 0)
                p += 4 + 2 * i16(p + 2);
        }
    }
    return total;
}

void ReadOnePage(benchmark::State& state, const PageShape& shape, const char* name) {
    const std::vector<unsigned char> bytes = OnePageFile(shape);
    const std::string path = WrittenFile(name, bytes).string();
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINS;
    OpenSampleFile(*store, path);
    ReleasePageLists(*store);
    ReadNextPage(*store);
    for (auto _ : state) {
        SeekPreviousPage(*store);
        ReleasePageLists(*store);
        ReadNextPage(*store);
        benchmark::DoNotOptimize(store->InkPoints[0]);
    }
    if (store->Damage.Fault != ReadFault::None || store->StrokeCount != shape.strokes)
        state.SkipWithError("the page was not read whole");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BaselineOnePage(benchmark::State& state, const PageShape& shape, const char* name) {
    std::vector<unsigned char> bytes = OnePageFile(shape);
    const std::string path = WrittenFile(name, bytes).string();
    std::vector<InkPoint> points(MaxPoints);
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (auto _ : state)
        benchmark::DoNotOptimize(BaselineRead(fd, bytes, points, QINS));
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
        OpenSampleFile(*store, path);
        while (store->EndOfFile == 0) {
            ReleasePageLists(*store);
            ReadNextPage(*store);
        }
        benchmark::DoNotOptimize(store->PageCounter);
    }
    if (store->PageCounter != LongFilePages)
        state.SkipWithError("the file was not read whole");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BaselineLongFile(benchmark::State& state) {
    std::vector<unsigned char> bytes = LongFileBytes();
    const std::string path = WrittenFile("qins-bench-5000.qinl", bytes).string();
    std::vector<InkPoint> points(static_cast<std::size_t>(LongFilePage.points));
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (auto _ : state)
        benchmark::DoNotOptimize(BaselineRead(fd, bytes, points, QINL));
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(ReadTypicalPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BaselineTypicalPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadCapacityPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BaselineCapacityPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadLongFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineLongFile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qins::bench

BENCHMARK_MAIN();
