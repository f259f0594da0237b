// qinstool render as a whole process (start, read, draw, write, exit) beside the plain-C floor
// of the same job (qins_render_floor), on a typical page and on the dense page of 20,000 codes,
// each the best of several runs measured in this one run of the program: with the label cells
// kept in the cache (warm: drawn without Qt), and with the cache emptied before each run
// (cold: drawn by the companion, which keeps the cells).
//
//   qins_render_process_bench                      the figures
//   qins_render_process_bench --write-pages DIR    only writes the two pages into DIR
#include "bench/BenchFolder.h"
#include "bench/ProgramRun.h"
#include "tests/support/SampleFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int Runs = 15;

// The best of several runs of the program, in milliseconds; before, untimed ahead of each.
double BestMilliseconds(const std::vector<std::string>& args,
                        const std::function<void()>& before = {}) {
    return 1000 * qins::bench::BestSeconds(
                      Runs,
                      [&] {
                          if (qins::bench::RunProgram(args).Status != 0)
                              std::printf("  %s failed\n", args.front().c_str());
                      },
                      before);
}

void Compare(const char* name, const fs::path& file, const fs::path& folder) {
    const fs::path bin = qins::bench::OwnFolder();
    const fs::path cache = folder / "cache";
    const std::vector<std::string> render{(bin / "qinstool").string(), "render", file.string(),
                                          "-o", (folder / "render.png").string()};
    const double cold = BestMilliseconds(render, [&] { fs::remove_all(cache); });
    const double warm = BestMilliseconds(render);
    const double floor = BestMilliseconds(
        {(bin / "qins_render_floor").string(), file.string(), (folder / "floor.png").string()});
    std::printf("%-28s warm %7.1f ms  cold %7.1f ms  floor %6.1f ms  warm/floor %5.2f  "
                "cold/floor %5.2f  (%ju / %ju bytes)\n",
                name, warm, cold, floor, warm / floor, cold / floor,
                static_cast<std::uintmax_t>(fs::file_size(folder / "render.png")),
                static_cast<std::uintmax_t>(fs::file_size(folder / "floor.png")));
}

} // namespace

// With --write-pages DIR, only writes the two pages into DIR (for profiling a render of them).
int main(int argc, char** argv) {
    using namespace qins::fixture;
    const bool writeOnly = argc == 3 && std::string(argv[1]) == "--write-pages";
    const fs::path folder = writeOnly ? fs::path(argv[2]) : qins::bench::BenchFolder();
    const fs::path typical = folder / "typical.qins";
    const fs::path dense = folder / "dense.qins";
    WriteFile(typical, Encode({qins::QINS, 54, {MakePage(TypicalPage)}}));
    WriteFile(dense, Encode({qins::QINS, 54, {MakePage(CapacityPage)}}));
    if (writeOnly)
        return 0;
    // The label cells of these runs alone, never the user's.
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    Compare("typical page (500 codes)", typical, folder);
    Compare("dense page (20,000 codes)", dense, folder);
    return 0;
}
