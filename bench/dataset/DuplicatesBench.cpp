// qinstool duplicates beside qinstool stats on the same files with the same workers (target: at
// most 3 times stats on all cores, and at most 100 MB), on two corpora of a million characters:
// the suspects benchmark's, its 20 writers copied under other names (every file a copy), and one
// of as many distinct writers (no copy: every page and character is kept and compared). Every
// time is the best of a few runs, each measured in this one run of the program.
//
//   qins_duplicates_bench [COPIES]   COPIES copies of the 20 writers, and 20 x COPIES distinct
//                                    writers (default 50: 1 million characters each)
#include "bench/BenchArguments.h"
#include "bench/BenchFolder.h"
#include "bench/ProgramRun.h"
#include "dataset/engine/OrderedRun.h"
#include "tests/support/HandwritingCorpus.h"

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <vector>

namespace qins::bench {
namespace {

namespace fs = std::filesystem;
constexpr int Repeats = 3;
constexpr int Codes = 3000;

// 20 made-up writers in the suspects benchmark's shape, drawn with the seed, each file written
// copies times under other names; the characters written.
std::int64_t WriteWriters(const fs::path& folder, std::uint32_t seed, int copies,
                          const fixture::FaultPlan& plan = {}) {
    fixture::CorpusShape shape;
    shape.Codes = Codes;
    shape.Writers = 20;
    shape.PagesPerWriter = 2;
    shape.Lines = 20;
    shape.CharsPerLine = 25;
    shape.PointStep = 8;
    shape.Seed = seed;
    const fixture::Corpus corpus = fixture::MakeCorpus(shape, plan);
    fs::create_directories(folder);
    for (std::size_t f = 0; f < corpus.Files.size(); ++f) {
        const std::vector<unsigned char> bytes = fixture::Encode(corpus.Files[f]);
        for (int c = 0; c < copies; ++c)
            fixture::WriteFile(folder / ("copy" + std::to_string(c) + "-seed" +
                                         std::to_string(seed) + "-" + fixture::Corpus::FileName(f)),
                               bytes);
    }
    return corpus.Characters * copies;
}

// Drawn 20 writers at a time, so that this program stays small: the programs it measures start
// as copies of it.
std::int64_t WriteDistinct(const fs::path& folder, int batches) {
    std::int64_t characters = 0;
    for (int b = 0; b < batches; ++b)
        characters += WriteWriters(folder, 100 + static_cast<std::uint32_t>(b), 1);
    ::malloc_trim(0);
    return characters;
}

void Measure(const std::string& qinstool, const fs::path& corpus, const char* name,
             std::int64_t characters) {
    std::printf("%s: %lld characters\n", name, static_cast<long long>(characters));
    std::printf("  %-8s %10s %12s %7s %10s %14s\n", "workers", "stats s", "duplicates s", "ratio",
                "stats MB", "duplicates MB");
    const std::size_t cores = qins::dataset::JobCount(0);
    for (const std::size_t jobs : {std::size_t{1}, cores}) {
        const std::string j = std::to_string(jobs);
        const ProgramOutcome stats =
            BestRun(Repeats, {qinstool, "stats", "-q", "-j", j, corpus.string()});
        const ProgramOutcome duplicates =
            BestRun(Repeats, {qinstool, "duplicates", "-q", "-j", j, corpus.string()});
        // duplicates exits 1 when it finds copies, as it does in the copied corpus.
        if (stats.Status != 0 || duplicates.Status > 1)
            std::printf("  a run failed: stats %d, duplicates %d\n", stats.Status,
                        duplicates.Status);
        std::printf("  %-8zu %10.3f %12.3f %7.2f %10.1f %14.1f\n", jobs, stats.Seconds,
                    duplicates.Seconds, duplicates.Seconds / stats.Seconds, stats.PeakMB,
                    duplicates.PeakMB);
    }
}

} // namespace
} // namespace qins::bench

int main(int argc, char** argv) {
    using namespace qins::bench;
    const int copies = CountArgument(argc, argv, 50);
    const std::string qinstool = (OwnFolder() / "qinstool").string();
    const fs::path& folder = BenchFolder();
    // The suspects benchmark's faults too.
    qins::fixture::FaultPlan plan;
    plan.CodesChanged = plan.LabelSwaps = plan.StrokesMoved = plan.Splits = 20;
    plan.EmptyLines = plan.LooseStrokes = 20;
    Measure(qinstool, folder / "copied", "copied (the suspects benchmark's corpus)",
            WriteWriters(folder / "copied", 19, copies, plan));
    Measure(qinstool, folder / "distinct", "distinct writers",
            WriteDistinct(folder / "distinct", copies));
    return 0;
}
