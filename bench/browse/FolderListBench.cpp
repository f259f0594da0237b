// Listing and sorting a folder of 20,000 sample files, beside its baseline in the same run: a
// bare readdir loop that keeps the same names and sorts them with strcasecmp.
#include "bench/BenchFolder.h"
#include "browse/FolderList.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace qins::bench {
namespace {

constexpr int FolderFiles = 20000;

// The folder, made once per run: names as a collection names its files, in mixed case, plus a
// few files of other kinds that the listing skips.
class ListedFolder {
public:
    ListedFolder() {
        char name[64];
        for (int i = 0; i < FolderFiles; ++i) {
            std::snprintf(name, sizeof name, "%s%04d-session%02d.%s", i % 3 ? "writer" : "Writer",
                          (i * 7919) % 10000, i % 17, i % 5 ? "qins" : "QINS");
            std::ofstream(Root / name).put('\0');
        }
        for (int i = 0; i < 100; ++i)
            std::ofstream(Root / ("notes" + std::to_string(i) + ".txt")).put('\0');
    }
    std::string Path() const { return Root.string(); }

private:
    const std::filesystem::path Root = BenchSubfolder("listed");
};

const ListedFolder& Folder() {
    static const ListedFolder folder;
    return folder;
}

void ListFolder(benchmark::State& state) {
    auto store = std::make_unique<PageStore>();
    store->FileFolder = Folder().Path();
    store->FileKind = QINS;
    for (auto _ : state) {
        ListFolderFiles(*store);
        benchmark::DoNotOptimize(store->FileList.data());
    }
    if (store->FileCount != FolderFiles)
        state.SkipWithError("the listing missed files");
    state.SetItemsProcessed(state.iterations() * FolderFiles);
}

void BaselineReaddir(benchmark::State& state) {
    std::vector<std::string> names;
    for (auto _ : state) {
        names.clear();
        DIR* folder = ::opendir(Folder().Path().c_str());
        while (const dirent* entry = ::readdir(folder)) {
            const std::size_t length = std::strlen(entry->d_name);
            if (length >= 5 && ::strcasecmp(entry->d_name + length - 5, ".qins") == 0)
                names.emplace_back(entry->d_name, length);
        }
        ::closedir(folder);
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            const int folded = ::strcasecmp(a.c_str(), b.c_str());
            return folded != 0 ? folded < 0 : a < b;
        });
        benchmark::DoNotOptimize(names.data());
    }
    if (names.size() != FolderFiles)
        state.SkipWithError("the baseline missed files");
    state.SetItemsProcessed(state.iterations() * FolderFiles);
}

BENCHMARK(ListFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineReaddir)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qins::bench

BENCHMARK_MAIN();
