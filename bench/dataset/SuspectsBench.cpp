// qinstool suspects over a corpus of a million characters beside qinstool stats on the same
// files with the same workers, and the peak memory of each (target for suspects: 64 MB + 10 MB
// a worker + 4 KB a distinct code); beside an earlier qinstool's suspects when one is given
// (target: at most 2 times its time and its peak memory). Every time is the best of a few runs,
// each measured in this one run of the program.
//
//   qins_suspects_bench [FILES [EARLIER]]   FILES copies of the corpus's 20 writers (default 50:
//                                           1 million characters of 3000 codes); EARLIER, the
//                                           path of an earlier qinstool to time beside
#include "bench/BenchArguments.h"
#include "bench/BenchFolder.h"
#include "bench/ProgramRun.h"
#include "dataset/engine/OrderedRun.h"
#include "tests/support/HandwritingCorpus.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qins::bench {
namespace {

namespace fs = std::filesystem;
constexpr int Repeats = 3;
constexpr int Codes = 3000;

// The corpus's writers, each file copied under other names until it holds enough characters.
std::int64_t WriteCorpus(const fs::path& folder, int copies) {
    fixture::CorpusShape shape;
    shape.Codes = Codes;
    shape.Writers = 20;
    shape.PagesPerWriter = 2;
    shape.Lines = 20;
    shape.CharsPerLine = 25;
    shape.PointStep = 8; // about 180 points a character, as on the typical page of the tests
    fixture::FaultPlan plan;
    plan.CodesChanged = plan.LabelSwaps = plan.StrokesMoved = plan.Splits = 20;
    plan.EmptyLines = plan.LooseStrokes = 20;
    const fixture::Corpus corpus = fixture::MakeCorpus(shape, plan);
    fs::create_directories(folder);
    for (std::size_t f = 0; f < corpus.Files.size(); ++f) {
        const std::vector<unsigned char> bytes = fixture::Encode(corpus.Files[f]);
        for (int c = 0; c < copies; ++c)
            fixture::WriteFile(
                folder / ("copy" + std::to_string(c) + "-" + fixture::Corpus::FileName(f)), bytes);
    }
    return corpus.Characters * copies;
}

} // namespace
} // namespace qins::bench

int main(int argc, char** argv) {
    using namespace qins::bench;
    const int copies = CountArgument(argc, argv, 50);
    const std::string qinstool = (OwnFolder() / "qinstool").string();
    const std::string earlier = argc > 2 ? argv[2] : "";
    const fs::path& folder = BenchFolder();
    const std::int64_t characters = WriteCorpus(folder / "corpus", copies);
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder / "corpus"))
        bytes += entry.file_size();
    std::printf("corpus: %lld characters of %d codes, %.0f MB\n",
                static_cast<long long>(characters), Codes, static_cast<double>(bytes) / 1e6);
    std::printf("  %-8s %10s %10s %7s %12s %12s %12s\n", "workers", "stats s", "suspects s",
                "ratio", "stats MB", "suspects MB", "target MB");
    const std::size_t cores = qins::dataset::JobCount(0);
    for (const std::size_t jobs : {std::size_t{1}, cores}) {
        const std::string j = std::to_string(jobs);
        const ProgramOutcome stats =
            BestRun(Repeats, {qinstool, "stats", "-q", "-j", j, (folder / "corpus").string()});
        const ProgramOutcome suspects =
            BestRun(Repeats, {qinstool, "suspects", "-q", "-j", j, (folder / "corpus").string()});
        if (stats.Status != 0 || suspects.Status != 0)
            std::printf("  a run failed: stats %d, suspects %d\n", stats.Status, suspects.Status);
        const double target = 64 + 10.0 * static_cast<double>(jobs) + 4.0 * Codes / 1024;
        std::printf("  %-8zu %10.3f %10.3f %7.2f %12.1f %12.1f %12.1f\n", jobs, stats.Seconds,
                    suspects.Seconds, suspects.Seconds / stats.Seconds, stats.PeakMB,
                    suspects.PeakMB, target);
        if (earlier.empty())
            continue;
        const ProgramOutcome before =
            BestRun(Repeats, {earlier, "suspects", "-q", "-j", j, (folder / "corpus").string()});
        std::printf("  %-8s %10s %10.3f %7.2f %12s %12.1f %12.2f  (earlier qinstool: time and "
                    "memory ratios)\n",
                    "", "", before.Seconds, suspects.Seconds / before.Seconds, "", before.PeakMB,
                    suspects.PeakMB / before.PeakMB);
    }
    return 0;
}
