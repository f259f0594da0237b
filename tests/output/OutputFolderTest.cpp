/*
 * Checks that outputs stay below the folder meant for them, from the pattern that names the folder
 * to the bytes on disk. A pattern yields its fixed folder, the plan refuses paths that reach an
 * output through a link, and the write checks the links again, since the folders may change in
 * between. The last test covers the lock that lets one holder at a time use a folder. Apart from
 * the pattern test, the tests work on real folders, links and pipes in a scratch folder.
 */
#include "output/OutputFolder.h"

#include "output/OutputFile.h"
#include "output/OutputPlan.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qins {
namespace {

namespace fs = std::filesystem;

using testkit::FileContents;

// The folder ends at the last slash before the first value, so "x/pre{name}/y.png" gives "x": the
// part "pre{name}" already varies. With no slash before the value it is ".", and a lone leading
// slash is kept as "/".
TEST(PatternFolderTest, IsThePatternsFolderUpToItsFirstValue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"out/{name}-{page}.png", "out"},
        {"out/{name}/p{page}.png", "out"},
        {"a/b/{page}/{name}.png", "a/b"},
        {"{name}.png", "."},
        {"/{name}.png", "/"},
        {"x/pre{name}/y.png", "x"},
        {"out/plain.png", ""}, // no value: one path, the user's
    };
    for (const auto& [pattern, folder] : cases)
        EXPECT_EQ(OutputPattern(pattern).Folder(), folder) << pattern;
    // The free function is told which placeholders to look for, so {n} ends the folder here.
    EXPECT_EQ(PatternFolder("sheets/{n}/s.png", {"{n}"}), "sheets");
}

// Below an output folder no link is followed, at the output's name or in its folders; the
// folder itself is the user's to name through a link.
TEST(RefusedOutputsTest, RefusesOutputsReachedThroughALinkBelowTheirFolder) {
    testkit::ScratchFolder folder;
    fs::create_directories(folder / "out/real");
    fs::create_directories(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", folder / "out/batch");
    fs::create_directory_symlink(folder / "out", folder / "named");
    fs::create_symlink(folder / "victim.txt", folder / "out/real/a.png");
    std::ofstream(folder / "victim.txt") << "victim";
    struct Case {
        std::string path;
        // Links are refused from below this folder down to the output's own name; the folder
        // itself may be one.
        std::string root;
        std::string reason; // empty: written
    };
    // The path out/batch/a.png comes twice: with root "out" the link lies below the root and is
    // refused, with root "out/batch" the link is the root and is accepted.
    const std::vector<Case> cases = {
        {folder / "out/batch/a.png", folder / "out",
         "goes through the link " + folder / "out/batch"},
        {folder / "out/real/a.png", folder / "out", "is a link"},
        {folder / "out/real/b.png", folder / "out", ""},
        {folder / "named/real/b.png", folder / "named", ""},
        {folder / "out/batch/a.png", folder / "out/batch", ""},
    };
    for (const Case& c : cases) {
        // Each path is planned alone, so no clash with another output can cause the refusal.
        const std::vector<OutputRefusal> refusals = RefusedOutputs({{c.path, "it", c.root}}, {});
        if (c.reason.empty()) {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(refusals.empty()) << c.path << ": " << refusals.front().Reason;
            continue;
        }
        ASSERT_EQ(refusals.size(), 1u) << c.path;
        EXPECT_NE(refusals.front().Reason.find(c.reason), std::string::npos)
            << refusals.front().Reason;
    }
}

// What the plan accepted is held to when it is written: a folder swapped for a link between the
// plan and the write takes nothing out of the output folder, whoever opens the output.
TEST(OutputFileTest, AnOutputPlannedInAFolderIsOpenedBelowItWithNoLinkFollowed) {
    testkit::ScratchFolder folder;
    fs::create_directories(folder / "out/batch");
    fs::create_directories(folder / "elsewhere");
    const std::string output = folder / "out/batch/a.png";
    // The plan has to accept the path while batch is still a real folder; the write below is given
    // only the path, not the root.
    ASSERT_TRUE(RefusedOutputs({{output, "it", folder / "out"}}, {}).empty());
    fs::remove(folder / "out/batch");
    fs::create_directory_symlink(folder / "elsewhere", folder / "out/batch");
    std::string problem;
    EXPECT_FALSE(WriteWholeFile(output, "x", 1, problem));
    EXPECT_NE(problem.find("goes through the link"), std::string::npos) << problem;
    // A refusal that came after a file had been created through the link would still show here.
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

TEST(OutputFileTest, OpenBelowMakesFoldersAndFollowsNoLink) {
    testkit::ScratchFolder folder;
    fs::create_directories(folder / "elsewhere");
    {
        OutputFile file;
        // Neither new/out nor a/b is there yet, so both the root and the folders below it have to
        // be made by this call.
        ASSERT_TRUE(file.OpenBelow(folder / "new/out", "a/b/c.qins", true)) << file.Problem();
        ASSERT_TRUE(file.Write("abc", 3) && file.Commit()) << file.Problem();
        EXPECT_EQ(FileContents(folder / "new/out/a/b/c.qins"), "abc");
    }
    fs::create_directory_symlink(folder / "elsewhere", folder / "new/out/link");
    // The link's target does not exist: an open that followed it and created the file would make
    // "victim" in elsewhere.
    fs::create_symlink(folder / "elsewhere/victim", folder / "new/out/a/v.qins");
    // An ordinary blocking open for writing would hang on a pipe that nobody reads.
    ASSERT_EQ(mkfifo((folder / "new/out/a/pipe").c_str(), 0600), 0);
    // "link/deeper/x.qins" needs a folder made, which would land in elsewhere if the link were
    // followed. "a/b/c.qins/d" uses the file committed above as a folder, so that block has to run
    // first.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"link/x.qins", "goes through the link"},
        {"link/deeper/x.qins", "goes through the link"},
        {"a/v.qins", "is a link"},
        {"a/pipe", "is not a regular file"},
        {"a", "is not a regular file"},
        {"a/b/c.qins/d", "is not a folder"},
    };
    for (const auto& [relative, reason] : refused) {
        OutputFile file;
        EXPECT_FALSE(file.OpenBelow(folder / "new/out", relative, true)) << relative;
        EXPECT_NE(file.Problem().find(reason), std::string::npos) << file.Problem();
    }
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere")) << "no folder made through the link";
    EXPECT_FALSE(fs::exists(folder / "elsewhere/victim"));
}

TEST(OutputFolderLockTest, OneHolderAtATimeAndTheLockGoesWithIt) {
    testkit::ScratchFolder folder;
    std::string problem;
    {
        // Both locks live in this block: the second is tried while the first still holds the
        // folder, and both are gone before the checks that follow.
        OutputFolderLock first;
        ASSERT_TRUE(first.Take(folder / "out", ".lock", problem)) << problem;
        OutputFolderLock second;
        EXPECT_FALSE(second.Take(folder / "out", ".lock", problem));
        EXPECT_NE(problem.find("in use"), std::string::npos) << problem;
    }
    // is_empty throws for a missing folder, so this also shows that Take made "out" and that only
    // the lock file went away.
    EXPECT_TRUE(fs::is_empty(folder / "out"));
    fs::create_symlink(folder / "victim", folder / "out/.lock");
    OutputFolderLock linked;
    EXPECT_FALSE(linked.Take(folder / "out", ".lock", problem));
    EXPECT_FALSE(fs::exists(folder / "victim")) << "the lock follows no link";
}

} // namespace
} // namespace qins
