/*
 * Checks what is decided about outputs before they are written. A pattern is expanded with a name
 * and a page number into a path, or into nothing when the values would lead out of its folder. The
 * planned paths are then judged together, against each other, the input files, a caller's test for
 * samples and what is on the disk. The two refusal tests run alike: each case plans its paths in
 * order and compares the last refusal with the expected path and part of the reason.
 */
#include "output/OutputPlan.h"

#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qins {
namespace {

namespace fs = std::filesystem;

struct ExpandCase {
    const char* pattern;
    const char* name;
    std::optional<std::string> expected; // none: the output would leave the pattern's folder
};

// What counts is each part of the path once filled in, not the value alone. The name ".." is
// accepted in "out/{name}.png", which gives the plain file name "...png", but not as a folder of
// its own; and "." is refused in "out/.{name}/x.png" because the two dots together make "..".
TEST(OutputPatternTest, ValuesNeverLeaveThePatternsFolder) {
    const std::vector<ExpandCase> cases = {
        {"out/{name}-{page}.png", "a", "out/a-12.png"},
        {"out/{name}.png", "..", "out/...png"},
        {"{name}{page}", "s0", "s012"},
        {"../out/{name}.png", "a", "../out/a.png"}, // the pattern's own folder, as given
        {"out/{name}/{page}.png", "..", std::nullopt},
        {"out/{name}/{page}.png", ".", std::nullopt},
        {"out/.{name}/x.png", ".", std::nullopt},
        {"out/{name}", "", std::nullopt},
        {"out/{name}.png", "a/../../b", std::nullopt},
    };
    // Page 12 is used throughout, so "{name}{page}" with "s0" gives "s012".
    for (const ExpandCase& c : cases)
        EXPECT_EQ(OutputPattern(c.pattern).Expand(c.name, 12), c.expected)
            << c.pattern << " with " << c.name;
    // This case stands apart because a const char* name would end at the NUL. System calls end a
    // path there too, so the name would otherwise write to "out/a".
    EXPECT_EQ(OutputPattern("out/{name}").Expand(std::string("a\0b", 3), 1), std::nullopt);
}

// Every refusal that needs no reader, on a real folder; the other output of a clash is named.
TEST(RefusedOutputsTest, RefusesEveryOutputThatCannotBeWrittenWhole) {
    testkit::ScratchFolder folder;
    fs::create_directories(folder / "out");
    // A second way to the same folder, so that two differently spelled paths can mean one file.
    fs::create_directory_symlink(folder / "out", folder / "link");
    const std::string input = folder.Sample("in/a.qins");
    folder.Bytes("out/kept.png", {1, 2, 3});
    struct Case {
        std::vector<std::string> paths;
        std::string refused; // the path refused, or empty
        std::string reason;
    };
    // In a clash the later path is the one refused. "out/kept.png" is on the disk already, so its
    // two spellings are found to be the same file, while the two spellings of a.png meet before
    // any such file exists. "none/a.png" fails because its folder is missing and these checks do
    // not say that folders will be made.
    const std::vector<Case> cases = {
        {{folder / "out/a.png", folder / "out/b.png"}, "", ""},
        {{folder / "out/a.png", folder / "out/a.png"},
         folder / "out/a.png",
         "written twice, for 0 and 1"},
        {{folder / "out/a.png", folder / "link/a.png"}, folder / "link/a.png", "written twice"},
        {{folder / "out/A.png", folder / "out/a.png"},
         folder / "out/a.png",
         "differs only in case"},
        {{folder / "out/kept.png", folder / "link/kept.png"},
         folder / "link/kept.png",
         "same file"},
        {{folder / "out/x.QINL"}, folder / "out/x.QINL", "named as a sample file"},
        {{input}, input, "is one of the input files"},
        {{folder / "out/kept.png"}, folder / "out/kept.png", "is a sample file"},
        {{folder / "none/a.png"}, folder / "none/a.png", "No such file or directory"},
        {{folder / "out"}, folder / "out", "is not a regular file"},
    };
    // A sample is told here by its file name alone, so the three bytes in kept.png do not matter.
    const OutputChecks checks{IdentitiesOf({input}), [&](const std::string& path) {
                                  return fs::path(path).filename() == "kept.png";
                              }};
    for (const Case& c : cases) {
        std::vector<PlannedOutput> planned;
        // The index serves as the output's label, which is where "for 0 and 1" in the expected
        // reason comes from.
        for (std::size_t i = 0; i < c.paths.size(); ++i)
            planned.push_back({c.paths[i], std::to_string(i)});
        const std::vector<OutputRefusal> refusals = RefusedOutputs(planned, checks);
        if (c.refused.empty()) {
            EXPECT_TRUE(refusals.empty()) << c.paths[0];
            continue;
        }
        ASSERT_FALSE(refusals.empty()) << c.paths.back();
        // A case may bring more than one refusal; only the last is compared.
        EXPECT_EQ(refusals.back().Path, c.refused);
        EXPECT_NE(refusals.back().Reason.find(c.reason), std::string::npos)
            << refusals.back().Reason;
    }
}

// Outputs that are samples by design, in folders made as they are written: their names may be
// those of samples, and the folders need not be there, but every other refusal stays, below a
// folder not there yet too.
TEST(RefusedOutputsTest, SampleOutputsInFoldersToBeMadeKeepTheOtherRefusals) {
    testkit::ScratchFolder folder;
    const std::string input = folder.Sample("in/a.qins");
    const std::string kept = folder.Sample("out/kept.qins");
    // A plain file where one of the cases needs a folder.
    folder.Bytes("out/file", {1});
    struct Case {
        std::vector<std::string> paths;
        std::string refused; // the path refused, or empty
        std::string reason;
    };
    // Nothing under "new" exists, so "new/x/../sub/a.qins" has no file identity to compare and has
    // to be matched with "new/sub/a.qins" by its path.
    const std::vector<Case> cases = {
        {{folder / "out/a.qins", folder / "new/deeper/b.QINL"}, "", ""},
        {{folder / "new/sub/A.qins", folder / "new/sub/a.qins"},
         folder / "new/sub/a.qins",
         "differs only in case"},
        {{folder / "new/sub/a.qins", folder / "new/x/../sub/a.qins"},
         folder / "new/x/../sub/a.qins",
         "written twice"},
        {{kept}, kept, "is a sample file"},
        {{input}, input, "is one of the input files"},
        {{folder / "out/file/sub/a.qins"}, folder / "out/file/sub/a.qins", "cannot be made"},
    };
    // This test says yes to "out/a.qins" as well, yet that output is accepted: no such file is
    // there to be overwritten, unlike kept.qins.
    OutputChecks checks{IdentitiesOf({input}), [&](const std::string& path) {
                            return fs::path(path).extension() == ".qins";
                        }};
    // The first flag lifts the refusal of sample names such as b.QINL, the second that of folders
    // not there yet.
    checks.OutputsAreSamples = true;
    checks.FoldersMade = true;
    for (const Case& c : cases) {
        std::vector<PlannedOutput> planned;
        for (std::size_t i = 0; i < c.paths.size(); ++i)
            planned.push_back({c.paths[i], std::to_string(i)});
        const std::vector<OutputRefusal> refusals = RefusedOutputs(planned, checks);
        if (c.refused.empty()) {
            EXPECT_TRUE(refusals.empty())
                << refusals.front().Path << ": " << refusals.front().Reason;
            continue;
        }
        ASSERT_FALSE(refusals.empty()) << c.paths.back();
        EXPECT_EQ(refusals.back().Path, c.refused);
        EXPECT_NE(refusals.back().Reason.find(c.reason), std::string::npos)
            << refusals.back().Reason;
    }
    EXPECT_FALSE(fs::exists(folder / "new")) << "planning makes no folder";
}

} // namespace
} // namespace qins
