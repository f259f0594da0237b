// The window's page count in the background, beside `qinstool info` of the same file with its
// output thrown away, in the same run: a file of 5,000 small pages.
#include "bench/BenchFolder.h"
#include "browse/PageCount.h"
#include "sample/PageStore.h"
#include "tests/support/SampleFixture.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int Pages = 5000;
constexpr qins::fixture::PageShape SmallPage{2, 5, 20, 400};

const std::filesystem::path& ManyPagesFile() {
    static const std::filesystem::path path = [] {
        std::filesystem::path file = qins::bench::BenchFolder() / "many-pages.qins";
        std::vector<qins::fixture::Page> pages;
        for (int page = 1; page <= Pages; ++page) {
            pages.push_back(qins::fixture::MakePage(SmallPage, page));
        }
        qins::fixture::WriteFile(file, qins::fixture::Encode({qins::QINS, 54, pages}));
        return file;
    }();
    return path;
}

// What the window's worker does: a store of its own, then the count.
void BackgroundPageCount(benchmark::State& state) {
    std::int32_t counted = 0;
    for (auto _ : state) {
        auto store = std::make_unique<qins::PageStore>();
        counted = qins::CountPages(*store, ManyPagesFile().string(), qins::QINS, [] {
                      return false;
                  }).value_or(-1);
    }
    if (counted != Pages) {
        state.SkipWithError("the count is wrong");
    }
}

// Baseline: the command-line companion reading every page of the file, output discarded.
void QinstoolInfoSilent(benchmark::State& state) {
    std::string program = QINSTOOL_PROGRAM, command = "info", file = ManyPagesFile().string();
    char* argv[] = {program.data(), command.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int status = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("qinstool did not start");
            break;
        }
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("qinstool info failed");
    }
}

} // namespace

BENCHMARK(BackgroundPageCount)->Unit(benchmark::kMillisecond);
BENCHMARK(QinstoolInfoSilent)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(ManyPagesFile());
    return 0;
}
