// qinstool gallery --code of a code with 2,000 samples in a corpus of 100,000 pages, beside
// qinstool stats of the same corpus with the same workers (the target: at most twice as long).
// Every figure is the best of a few runs, each measured in this one run of the program.
#include "bench/gallery/GalleryCorpus.h"
#include "dataset/OrderedRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int Repeats = 3;

// Runs the program with its output thrown away; its exit status.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double BestSeconds(const std::vector<std::string>& args) {
    double best = 1e300;
    for (int r = 0; r < Repeats; ++r) {
        const Clock::time_point start = Clock::now();
        if (Run(args) != 0)
            std::printf("  %s %s did not end with 0\n", args[0].c_str(), args[1].c_str());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main() {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string qinstool = (bin / "qinstool").string();
    char pattern[] = "/tmp/qins-gallery-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const fs::path scratch = pattern;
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
    Run({qinstool, "stats", "-q", corpus}); // the page cache holds the corpus from here on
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
    fs::remove_all(scratch);
    return 0;
}
