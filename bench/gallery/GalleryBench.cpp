// qinstool gallery --code of a code with 2,000 samples in a corpus of 100,000 pages, beside
// qinstool stats of the same corpus with the same workers (the target: at most twice as long).
// Every figure is the best of a few runs, each measured in this one run of the program.
#include "bench/BenchFolder.h"
#include "bench/ProgramRun.h"
#include "bench/gallery/GalleryCorpus.h"
#include "dataset/engine/OrderedRun.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int Repeats = 3;

// The best of a few runs of the program, in seconds.
double BestSeconds(const std::vector<std::string>& args) {
    return qins::bench::BestSeconds(Repeats, [&] {
        if (qins::bench::RunProgram(args).Status != 0)
            std::printf("  %s %s did not end with 0\n", args[0].c_str(), args[1].c_str());
    });
}

} // namespace

int main() {
    const std::string qinstool = (qins::bench::OwnFolder() / "qinstool").string();
    const fs::path& scratch = qins::bench::BenchFolder();
    constexpr int Files = 1000, Pages = 100;
    qins::bench::WriteGalleryCorpus(scratch / "corpus", Files, Pages);
    const std::string corpus = (scratch / "corpus").string();
    char code[5];
    std::snprintf(code, sizeof code, "%04x", qins::bench::RareCode);
    std::printf("gallery --code %s (%d samples) in %d files of %d pages, beside stats\n", code,
                Files * Pages / 50, Files, Pages);
    std::printf("  %-8s %10s %10s %8s %14s %8s\n", "workers", "stats s", "gallery s", "ratio",
                "suspicion s", "ratio");
    const std::size_t cores = qins::dataset::JobCount(0);
    std::vector<std::size_t> counts{1};
    for (const std::size_t jobs : {std::size_t{2}, cores})
        if (jobs > counts.back())
            counts.push_back(jobs);
    qins::bench::RunProgram(
        {qinstool, "stats", "-q", corpus}); // the page cache holds the corpus from here on
    for (const std::size_t jobs : counts) {
        const std::string j = std::to_string(jobs);
        const std::string sheet = (scratch / "sheet-{n}.png").string();
        const double stats = BestSeconds({qinstool, "stats", "-q", "-j", j, corpus});
        const double byPath = BestSeconds({qinstool, "gallery", "-q", "-j", j, corpus, "--code",
                                           code, "--sort", "path", "-o", sheet});
        const double bySuspicion =
            BestSeconds({qinstool, "gallery", "-q", "-j", j, corpus, "--code", code, "-o", sheet});
        std::printf("  %-8zu %10.3f %10.3f %8.2f %14.3f %8.2f\n", jobs, stats, byPath,
                    byPath / stats, bySuspicion, bySuspicion / stats);
    }
    return 0;
}
