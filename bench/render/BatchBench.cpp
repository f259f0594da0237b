// qinstool over a 5000-page QINS file (two lines of ten characters, 100 strokes and 1000
// points a page): batch render at scale 1.5 and thumbnails, on one worker and on all (the
// speed-up is the figure), and export --format jsonl on one worker beside the plain read of
// the same pages.
#include "bench/BenchFolder.h"
#include "bench/OffscreenBenchmarks.h"
#include "dataset/engine/Dataset.h"
#include "tests/support/SampleFixture.h"
#include "tools/draw/ExportCommand.h"
#include "tools/draw/RenderCommand.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <sstream>

namespace qins::bench {
namespace {

namespace fs = std::filesystem;

constexpr int FilePages = 5000;
constexpr fixture::PageShape Shape{2, 10, 100, 1000};
// Rendered pages a run: a tenth of the file, so that one worker takes seconds, not minutes.
constexpr int RenderedPages = 500;

const std::string& LongFile() {
    static const std::string path = [] {
        fixture::Sample sample{QINS, 54, {}};
        for (int k = 0; k < FilePages; ++k)
            sample.pages.push_back(fixture::MakePage(Shape, k + 1));
        const fs::path file = BenchFolder() / "long.qins";
        fixture::WriteFile(file, fixture::Encode(sample));
        return file.string();
    }();
    return path;
}

void RenderPages(benchmark::State& state, bool fit) {
    RenderOptions options;
    options.File = LongFile();
    options.Dataset.Search.Paths = {LongFile()};
    options.Dataset.Jobs = static_cast<int>(state.range(0));
    options.Dataset.Quiet = true;
    options.Page = 1;
    options.LastPage = RenderedPages;
    fs::create_directories(BenchFolder() / "out");
    options.Output = (BenchFolder() / "out" / "{page}.png").string();
    if (fit) {
        options.FitWidth = 300;
        options.FitHeight = 400;
    }
    std::ostringstream errors;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (RunRenderPaths(options, errors) != 0)
            state.SkipWithError(errors.str().c_str());
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    state.counters["ms_a_page"] =
        spent.count() / static_cast<double>(state.iterations() * RenderedPages);
    state.counters["workers"] = static_cast<double>(dataset::JobCount(options.Dataset.Jobs));
}

void RenderScale15(benchmark::State& state) {
    RenderPages(state, false);
}
void RenderFit300x400(benchmark::State& state) {
    RenderPages(state, true);
}

void ExportJsonLines(benchmark::State& state) {
    const std::string out = (BenchFolder() / "long.jsonl").string();
    for (auto _ : state)
        if (RunExportCommand({LongFile(), "--format", "jsonl", "-j", "1", "-q", "-o", out}) != 0)
            state.SkipWithError("not exported");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(out)));
}

// The same pages read by the same reader, nothing written.
void BaselineReadAllPages(benchmark::State& state) {
    std::vector<dataset::FoundFile> files{{LongFile(), QINS, {}}};
    for (auto _ : state) {
        std::int64_t pages = 0;
        dataset::RunInPathOrder(
            files, {1, false},
            [&](dataset::Worker& worker, const dataset::FoundFile& file) {
                std::string error;
                dataset::ReadWholeFile(
                    worker, file, [](PageStore&) { return true; }, error);
                return worker.Pages;
            },
            [&](const dataset::FoundFile&, std::int64_t read) { pages += read; });
        benchmark::DoNotOptimize(pages);
    }
}

// Arg: workers (0: one for each core). Timed on the wall clock: the work is on the workers.
BENCHMARK(RenderScale15)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(RenderFit300x400)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(ExportJsonLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BaselineReadAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qins::bench

int main(int argc, char** argv) {
    return qins::bench::RunOffscreenBenchmarks(argc, argv);
}
