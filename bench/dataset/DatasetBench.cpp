// qinstool check and stats over whole folders, beside a baseline that opens, reads whole and
// closes the same files with the same number of threads; the start of qinstool info beside
// /bin/true; and qinstool info of a 5000-page file beside a plain decode loop of it in float.
// Every figure is the best of several runs, each measured in this one run of the program.
//
//   qins_dataset_bench                      all figures
//   qins_dataset_bench --few-large [EARLIER] only check of 24 files of 42 MB on 15 workers,
//                                           beside its plain read (and an EARLIER qinstool)
//   qins_dataset_bench --tiny-folder DIR N  writes N tiny sample files into DIR (for measuring
//                                           the memory of qinstool check on them)
#include "bench/BenchFolder.h"
#include "bench/ProgramRun.h"
#include "bench/sample/BenchFiles.h"
#include "dataset/engine/FileSearch.h"
#include "dataset/engine/OrderedRun.h"
#include "tests/support/SampleFixture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qins::bench {
namespace {

namespace fs = std::filesystem;
// How many times BestSeconds runs each step before it reports the shortest time.
constexpr int Repeats = 5;

// Takes the direct entries only, in whatever order the file system gives them. CompareCheck asks
// for the size of each one, so the folder must hold plain files and no subfolders.
std::vector<std::string> FilesOf(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().string());
    return files;
}

void WriteFolder(const fs::path& folder, const std::string& suffix, int count,
                 const std::vector<unsigned char>& bytes) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
        fixture::WriteFile(folder / ("f" + std::to_string(i) + suffix), bytes);
}

// Opens, reads whole and closes each file, the files shared among the threads.
void Baseline(const std::vector<std::string>& files, std::size_t threads) {
    // The threads share this counter: next++ hands each index to exactly one thread, so no file is
    // read twice and a thread that gets short files simply takes more of them. One file is never
    // split, so with 16 files at most 16 threads find work.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            std::vector<char> buffer(64 * 1024);
            for (std::size_t i; (i = next++) < files.size();) {
                const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
                // read returns 0 at the end of the file and -1 on an error, and both end the loop.
                // The bytes are dropped, as only the cost of reading counts.
                while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
                }
                ::close(fd);
            }
        });
    // The workers hold references to next and files, so they must end before this function
    // returns. Joining here also puts all the reading inside the caller's timing.
    for (std::thread& worker : workers)
        worker.join();
}

// Reads the file as Baseline does, in reads of 64 KiB, and walks its page records as check must:
// each stroke's point count, and each line's stroke indices checked against the page's strokes
// (QINL pages, whole records of at most 64 KiB). How many pages and indices naming no stroke.
// The plainest loop that does check's work on these files.
std::int64_t WalkFile(const std::string& path, std::vector<unsigned char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t at = 0;
    std::size_t filled = 0;
    // Whether count bytes from at on are in the buffer, after reading on when they are not.
    const auto have = [&](std::size_t count) {
        if (filled - at >= count)
            return true;
        std::memmove(buffer.data(), buffer.data() + at, filled - at);
        filled -= at;
        at = 0;
        while (fd >= 0 && filled < count && count <= buffer.size()) {
            const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        return filled >= count;
    };
    const auto i16 = [&](std::size_t offset) {
        return static_cast<std::int16_t>(buffer[at + offset] | buffer[at + offset + 1] << 8);
    };
    std::int64_t found = 0;
    at = have(54) ? 54 : 0;
    while (have(12)) {
        const std::int32_t strokes = i16(8) | i16(10) << 16;
        at += 12;
        for (std::int32_t s = 0; s < strokes && have(2); ++s) {
            const std::size_t size = 2 + 4 * static_cast<std::size_t>(std::max<int>(i16(0), 0));
            if (!have(size))
                break;
            at += size;
        }
        if (!have(2))
            break;
        std::int16_t lines = i16(0);
        at += 2;
        for (; lines > 0 && have(2); --lines) {
            const std::size_t count = static_cast<std::size_t>(std::max<int>(i16(0), 0));
            if (!have(2 + 2 * count))
                break;
            for (std::size_t e = 0; e < count; ++e)
                found += i16(2 + 2 * e) < 0 || i16(2 + 2 * e) >= strokes;
            at += 2 + 2 * count;
        }
        ++found;
    }
    ::close(fd);
    return found;
}

// WalkFile of each file, the files shared among the threads as Baseline shares them.
void PlainWalk(const std::vector<std::string>& files, std::size_t threads) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::int64_t> found{0};
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            std::vector<unsigned char> buffer(64 * 1024);
            for (std::size_t i; (i = next++) < files.size();)
                found += WalkFile(files[i], buffer);
        });
    for (std::thread& worker : workers)
        worker.join();
}

double BestSeconds(const std::function<void()>& step) {
    return qins::bench::BestSeconds(Repeats, step);
}

void CompareCheck(const char* name, const fs::path& folder, const std::string& qinstool) {
    const std::vector<std::string> files = FilesOf(folder);
    std::uintmax_t bytes = 0;
    for (const std::string& file : files)
        bytes += fs::file_size(file);
    std::printf("%s: %zu files, %.1f MB\n", name, files.size(), static_cast<double>(bytes) / 1e6);
    const double listing = BestSeconds([&] {
        dataset::FileSearch search;
        search.Paths = {folder.string()};
        std::vector<dataset::FoundFile> found;
        std::string problem;
        dataset::FindSampleFiles(search, found, problem);
    });
    std::printf("  finding and sorting the files, part of every check figure: %.4f s\n", listing);
    std::printf("  %-8s %12s %12s %8s %10s %12s %8s\n", "workers", "check s", "baseline s", "ratio",
                "check MB/s", "stats s", "ratio");
    const std::size_t cores = dataset::JobCount(0);
    double single = 0;
    // All cores, and a few workers as a small machine has them.
    std::vector<std::size_t> counts{1};
    for (const std::size_t jobs : {std::size_t{2}, std::size_t{4}, cores})
        if (jobs > counts.back() && jobs <= cores)
            counts.push_back(jobs);
    for (const std::size_t jobs : counts) {
        Baseline(files, jobs); // the page cache holds every file from here on
        if (RunProgram({qinstool, "check", "-q", "-j", std::to_string(jobs), folder.string()})
                .Status != 0)
            std::printf("  qinstool check did not find every file sound\n");
        const double check = BestSeconds([&] {
            RunProgram({qinstool, "check", "-q", "-j", std::to_string(jobs), folder.string()});
        });
        const double stats = BestSeconds([&] {
            RunProgram({qinstool, "stats", "-q", "-j", std::to_string(jobs), folder.string()});
        });
        const double baseline = BestSeconds([&] { Baseline(files, jobs); });
        std::printf("  %-8zu %12.4f %12.4f %8.2f %10.0f %12.4f %8.2f\n", jobs, check, baseline,
                    check / baseline, static_cast<double>(bytes) / 1e6 / check, stats,
                    stats / baseline);
        if (jobs == 1)
            single = check;
        else
            std::printf("  speed-up of check from 1 to %zu workers: %.2f\n", jobs, single / check);
    }
}

// qinstool check of a few files each as large as a file may be (10,000 pages), beside the plain
// read of the same files by as many threads; then what of it is the run's start (the same run
// over files of a header only) and what is reading (one file, one worker, beside one thread's
// plain read). With earlier, another qinstool's check of the same files in the same run.
void CompareFewLargeFiles(const fs::path& scratch, const std::string& qinstool,
                          const std::string& earlier) {
    constexpr std::size_t Jobs = 15;
    const fs::path folder = scratch / "few-large";
    std::vector<unsigned char> bytes = LongFileBytes();
    bytes.insert(bytes.end(), bytes.begin() + 54, bytes.end()); // twice the pages
    WriteFolder(folder, ".qinl", 24, bytes);
    const std::vector<std::string> files = FilesOf(folder);
    const std::vector<std::string> check{qinstool,       "check", "-q", "-j", std::to_string(Jobs),
                                         folder.string()};
    Baseline(files, Jobs); // the page cache holds every file from here on
    if (RunProgram(check).Status != 0)
        std::printf("  qinstool check did not find every file sound\n");
    const double checked = BestSeconds([&] { RunProgram(check); });
    const double baseline = BestSeconds([&] { Baseline(files, Jobs); });
    std::printf("24 files of %.1f MB on %zu workers: check %.4f s, plain read %.4f s, ratio %.2f\n",
                static_cast<double>(bytes.size()) / 1e6, Jobs, checked, baseline,
                checked / baseline);
    // What the figure holds beside the reading: the same run over files of a header only.
    const fs::path headers = scratch / "few-large-headers";
    WriteFolder(headers, ".qinl", 24, {bytes.begin(), bytes.begin() + 54});
    std::vector<std::string> started = check;
    started.back() = headers.string();
    const double start = BestSeconds([&] { RunProgram(started); });
    // The reading alone: one of the files on one worker, beside one thread's plain read of it.
    const std::vector<std::string> one{qinstool, "check", "-q", "-j", "1", files[0]};
    const double oneChecked = BestSeconds([&] { RunProgram(one); });
    const double onePlain = BestSeconds([&] { Baseline({files[0]}, 1); });
    std::printf("  the same run over files of a header only %.4f s; one file on one worker: check "
                "%.4f s, plain read %.4f s, ratio %.2f\n",
                start, oneChecked, onePlain, oneChecked / onePlain);
    const double walked = BestSeconds([&] { PlainWalk(files, Jobs); });
    std::printf(
        "  a plain walk of the same files by as many threads, reading as the plain read does "
        "(each stroke's count, each line's indices) %.4f s, ratio %.2f\n",
        walked, walked / baseline);
    if (!earlier.empty()) {
        std::vector<std::string> before = check;
        before[0] = earlier;
        const double was = BestSeconds([&] { RunProgram(before); });
        std::printf("  %s: check %.4f s, ratio %.2f\n", earlier.c_str(), was, was / baseline);
    }
}

void CompareStart(const fs::path& scratch, const std::string& qinstool) {
    const std::string file = (scratch / "one.qins").string();
    fixture::WriteFile(file, fixture::Encode({QINS, 54, {fixture::MakePage(LongFilePage)}}));
    constexpr int Starts = 200;
    const auto starts = [&](const std::vector<std::string>& args) {
        return BestSeconds([&] {
                   for (int i = 0; i < Starts; ++i)
                       RunProgram(args);
               }) /
               Starts;
    };
    const double info = starts({qinstool, "info", file});
    const double truth = starts({"/bin/true"});
    std::printf("start: qinstool info of a one-page file %.2f ms, /bin/true %.2f ms, ratio %.2f\n",
                info * 1e3, truth * 1e3, info / truth);
}

// qinstool info of the 5000-page file, the whole process, beside the plainest decode of the
// same file in float in this process.
void CompareInfo(const fs::path& scratch, const std::string& qinstool) {
    std::vector<unsigned char> bytes = LongFileBytes();
    const std::string file = (scratch / "long.qinl").string();
    fixture::WriteFile(file, bytes);
    std::vector<InkPoint> points(static_cast<std::size_t>(LongFilePage.points));
    const double info = BestSeconds([&] { RunProgram({qinstool, "info", file}); });
    const double decode = BestSeconds([&] {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        PlainFloatDecode(fd, bytes, points, QINL);
        ::close(fd);
    });
    std::printf("info: qinstool info of a 5000-page file %.2f ms, a plain decode loop in float "
                "%.2f ms, ratio %.2f\n",
                info * 1e3, decode * 1e3, info / decode);
}

std::vector<unsigned char> OnePageFile() {
    return fixture::Encode({QINS, 54, {fixture::MakePage(LongFilePage)}});
}

} // namespace
} // namespace qins::bench

int main(int argc, char** argv) {
    using namespace qins::bench;
    if (argc == 4 && std::string(argv[1]) == "--tiny-folder") {
        qins::fixture::Sample tiny{qins::QINS, 54, {}};
        tiny.pages.push_back({1, {{{{100, 200}, {110, 190}}}}, {{{0}, {{{0xB0, 0xA1}, {0}}}}}});
        WriteFolder(argv[2], ".qins", std::atoi(argv[3]), qins::fixture::Encode(tiny));
        return 0;
    }
    const std::string qinstool = (OwnFolder() / "qinstool").string();
    const fs::path& scratch = BenchFolder();
    if (argc >= 2 && std::string(argv[1]) == "--few-large") {
        CompareFewLargeFiles(scratch, qinstool, argc >= 3 ? argv[2] : "");
        return 0;
    }
    WriteFolder(scratch / "one-page", ".qins", 20000, OnePageFile());
    // About 1 GB.
    WriteFolder(scratch / "long", ".qinl", 48, LongFileBytes());
    CompareCheck("20000 one-page files", scratch / "one-page", qinstool);
    CompareCheck("48 files of 5000 pages", scratch / "long", qinstool);
    CompareFewLargeFiles(scratch, qinstool, "");
    CompareStart(scratch, qinstool);
    CompareInfo(scratch, qinstool);
    return 0;
}
