// Writing commands stopped by a signal or by memory: no temporary file left, the finished
// outputs kept, a clear last line and a documented exit status.
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace qins::testkit {
namespace {

namespace fs = std::filesystem;

#ifdef QINS_WITH_DRAW

// Files enough, each with pages that say a damage line on standard error, that everything
// said cannot fit in a pipe: the command cannot end before the signal reaches it.
void WriteManyDamagedFiles(const ScratchFolder& scratch) {
    const std::string longName(120, 'n');
    fs::create_directories(scratch / "in");
    for (int file = 0; file < 300; ++file) {
        fixture::Sample sample{QINS, 54, {}};
        for (std::int32_t number = 1; number <= 4; ++number) {
            sample.pages.push_back(SmallPage(number));
            sample.pages.back().lines[0].strokes.push_back(99); // no such stroke
        }
        fixture::WriteFile(scratch / ("in/" + longName + std::to_string(1000 + file) + ".qins"),
                           fixture::Encode(sample));
    }
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct StopCase {
    const char* name;
    std::vector<std::string> args; // after IN; OUT stands for the output folder
    int signal;
    int status;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StoppedBySignalTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedBySignalTest, RemovesTemporariesAndKeepsWhatWasWritten) {
    const StopCase& c = GetParam();
    ScratchFolder scratch;
    WriteManyDamagedFiles(scratch);
    fs::create_directories(scratch / "out");
    std::vector<std::string> args{c.args[0], scratch / "in"};
    for (std::size_t i = 1; i < c.args.size(); ++i)
        args.push_back(c.args[i].starts_with("OUT") ? scratch / "out" + c.args[i].substr(3)
                                                    : c.args[i]);
    const ToolRun run = RunAndSignal(QINSTOOL_PATH, args, ": page 1", c.signal);
    EXPECT_EQ(run.Status, c.status)
        << run.Err.substr(0, 400) << "..."
        << run.Err.substr(run.Err.size() - std::min<std::size_t>(run.Err.size(), 300));
    const std::vector<std::string> lines = LinesOf(run.Err);
    ASSERT_FALSE(lines.empty());
    std::smatch count;
    ASSERT_TRUE(
        std::regex_match(lines.back(), count,
                         std::regex("qinstool: stopped by SIG[A-Z]+: ([0-9]+) outputs? written")))
        << lines.back();
    const std::vector<std::string> left = Names(scratch / "out");
    for (const std::string& name : left)
        EXPECT_FALSE(name.ends_with(".part")) << name;
    EXPECT_EQ(std::to_string(left.size()), count[1].str());
    EXPECT_LT(left.size(), 1200u);
}

// A signal ignored at the start, as nohup ignores SIGHUP, stops nothing.
TEST(StoppedBySignalTest, ASignalIgnoredAtTheStartStaysIgnored) {
    ScratchFolder scratch;
    WriteManyDamagedFiles(scratch);
    fs::create_directories(scratch / "out");
    const ToolRun run =
        RunAndSignal(QINSTOOL_PATH,
                     {"render", scratch / "in", "--scale", "0.1", "-o", scratch / "out/{name}.png"},
                     ": page 1", SIGHUP, true);
    EXPECT_EQ(run.Status, 1); // every page drawn, the damaged ones too
    EXPECT_EQ(Names(scratch / "out").size(), 300u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedBySignalTest,
    ::testing::Values(
        StopCase{"RenderOnSigint",
                 {"render", "--pages", "all", "--scale", "0.1", "-j", "2", "-o",
                  "OUT/{name}-{page}.png"},
                 SIGINT,
                 130},
        StopCase{"JsonLinesOnSigterm",
                 {"export", "--format", "jsonl", "-j", "2", "-o", "OUT/x.jsonl"},
                 SIGTERM,
                 143},
        StopCase{
            "InkmlOnSighup", {"export", "--format", "inkml", "-j", "1", "-o", "OUT"}, SIGHUP, 129},
        StopCase{"GalleryOnSigint",
                 {"gallery", "--code", "b0a1", "--max", "10", "-j", "2", "-o", "OUT/sheet-{n}.png"},
                 SIGINT,
                 130}));

// Under a memory limit that leaves too little for the workers asked for, the run ends with 2 and
// says what it was doing, never with an abort, and writes nothing.
TEST(OutOfMemoryTest, EndsWith2SayingWhatWasBeingDone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a memory limit";
#endif
    ScratchFolder scratch;
    for (int file = 0; file < 300; ++file)
        scratch.Sample("in/f" + std::to_string(file) + ".qins");
    fs::create_directories(scratch / "out");
    for (const std::string& command :
         {"export '" + scratch / "in" + "' --format jsonl -o '" + scratch / "out/x.jsonl" + "'",
          "render '" + scratch / "in" + "' -o '" + scratch / "out" + "/{name}.png'"}) {
        const ToolRun run =
            RunProgram("/bin/sh", {"-c", "ulimit -v 1000000; exec '" + std::string(QINSTOOL_PATH) +
                                             "' " + command + " -j 300"});
        EXPECT_EQ(run.Status, 2) << command << "\n" << run.Err;
        EXPECT_NE(run.Err.find("qinstool: out of memory while "), std::string::npos) << run.Err;
        EXPECT_TRUE(fs::is_empty(scratch / "out")) << command;
    }
}

#endif

} // namespace
} // namespace qins::testkit
