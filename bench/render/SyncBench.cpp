// What syncing each output to the disk costs a batch render: qinstool render of every page of a
// file on one worker and on all, beside the same output files written again through a
// temporary file and a rename, once with an fsync before each rename (as every output is
// written today) and once without, in this one run.
//
//   qins_sync_bench [FOLDER]    FOLDER: where the benchmark's temporary folder, and so the
//                               outputs, go (default: TMPDIR, else /tmp), so that the disk
//                               measured is the one outputs go to
#include "bench/BenchArguments.h"
#include "bench/BenchFolder.h"
#include "bench/ProgramRun.h"
#include "tests/support/SampleFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int Pages = 60;
constexpr int Runs = 3;

std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Writes the bytes beside path and renames them over it, as the output file does.
void WriteOver(const fs::path& path, const std::string& bytes, bool sync) {
    const std::string temporary = path.string() + ".part";
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0 ||
        ::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::printf("  cannot write %s\n", temporary.c_str());
    if (sync)
        ::fsync(descriptor);
    ::close(descriptor);
    std::rename(temporary.c_str(), path.c_str());
}

// The best time of writing every file over itself on the threads, in milliseconds.
double WriteAll(const std::vector<fs::path>& files, const std::vector<std::string>& bytes,
                bool sync, unsigned threads) {
    return 1000 * qins::bench::BestSeconds(Runs, [&] {
               std::atomic<std::size_t> next{0};
               std::vector<std::thread> workers;
               for (unsigned t = 0; t < threads; ++t)
                   workers.emplace_back([&] {
                       for (std::size_t k; (k = next++) < files.size();)
                           WriteOver(files[k], bytes[k], sync);
                   });
               for (std::thread& worker : workers)
                   worker.join();
           });
}

} // namespace

int main(int argc, char** argv) {
    using namespace qins::fixture;
    if (const std::optional<std::string> root = qins::bench::OwnArgument(argc, argv))
        setenv("TMPDIR", root->c_str(), 1);
    const fs::path& folder = qins::bench::BenchFolder();
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    Sample sample{qins::QINS, 54, {}};
    for (int page = 1; page <= Pages; ++page)
        sample.pages.push_back(MakePage(TypicalPage, page));
    const fs::path file = folder / "pages.qins";
    WriteFile(file, Encode(sample));
    fs::create_directories(folder / "out");
    const fs::path bin = qins::bench::OwnFolder();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%d typical pages, outputs in %s\n", Pages, folder.c_str());
    for (const unsigned jobs : {1u, cores}) {
        const double batch =
            1000 * qins::bench::BestSeconds(Runs, [&] {
                qins::bench::RunProgram({(bin / "qinstool").string(), "render", file.string(),
                                         "--pages", "all", "-j", std::to_string(jobs), "-q", "-o",
                                         (folder / "out" / "{page}.png").string()});
            });
        std::vector<fs::path> files;
        std::vector<std::string> bytes;
        for (const auto& entry : fs::directory_iterator(folder / "out")) {
            files.push_back(entry.path());
            bytes.push_back(Contents(entry.path()));
        }
        const double synced = WriteAll(files, bytes, true, jobs);
        const double unsynced = WriteAll(files, bytes, false, jobs);
        std::printf("%2u worker(s): batch %8.1f ms (%5.2f ms a page); writing the %zu outputs "
                    "again: with fsync %7.1f ms, without %7.1f ms: fsync %5.2f ms an output, "
                    "%4.1f %% of the batch\n",
                    jobs, batch, batch / Pages, files.size(), synced, unsynced,
                    (synced - unsynced) / static_cast<double>(files.size()),
                    100 * (synced - unsynced) / batch);
    }
    return 0;
}
