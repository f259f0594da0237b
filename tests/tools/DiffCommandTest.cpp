/*
 * Runs qinstool's diff command on files written for each test and checks exit status, output and
 * error text. ThreePages makes the file contents, TwoVersions lays them out as folders v1 and v2,
 * and RunQinstool returns what the tool wrote. Status 0 stands for no difference, 1 for
 * differences found and 2 for an error.
 */
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qins::testkit {
namespace {

using fixture::Encode;
using nlohmann::json;

// The argument becomes the second code byte on page 2, so ThreePages() and ThreePages(0xA2) differ
// there as b0a1 against b0a2.
std::vector<unsigned char> ThreePages(unsigned char secondCode = 0xA1) {
    return Encode({QINS, 54, {SmallPage(1), SmallPage(2, 0xB0, secondCode), SmallPage(3)}});
}

// Two folders: one file the same, one relabelled on page 2, one on each side only, and one
// in a sub-folder that only -r sees.
struct TwoVersions {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in declaration order.
    ScratchFolder folder;
    std::string before = folder / "v1";
    std::string after = folder / "v2";

    TwoVersions() {
        for (const std::string side : {"v1", "v2"}) {
            folder.Bytes(side + "/same.qins", ThreePages());
            folder.Bytes(side + "/deep/same.qinl", Encode({QINL, 54, {SmallPage(1)}}));
        }
        folder.Bytes("v1/relabelled.qins", ThreePages());
        folder.Bytes("v2/relabelled.qins", ThreePages(0xA2));
        folder.Bytes("v1/gone.qins", ThreePages());
        folder.Bytes("v2/new.qins", ThreePages());
    }
};

TEST(DiffCommandTest, FoldersAreComparedFileByFileInPathOrder) {
    TwoVersions versions;
    const ToolRun text = RunQinstool({"diff", versions.before, versions.after, "-q"});
    EXPECT_EQ(text.Status, 1);
    EXPECT_EQ(LinesOf(text.Out),
              (std::vector<std::string>{
                  "gone.qins: only in " + versions.before,
                  "new.qins: only in " + versions.after,
                  "relabelled.qins: page 2: line 0: char 0: code b0a1 啊 -> b0a2 阿",
              }));
    EXPECT_EQ(text.Err, "");

    const ToolRun lines =
        RunQinstool({"diff", versions.before, versions.after, "-r", "--format", "jsonl", "-q"});
    EXPECT_EQ(lines.Status, 1);
    std::vector<json> objects;
    for (const std::string& line : LinesOf(lines.Out))
        objects.push_back(json::parse(line));
    ASSERT_EQ(objects.size(), 3u) << "the files in deep/ are the same";
    EXPECT_EQ(objects[0], json::parse(R"({"path":"gone.qins","what":"only-before"})"));
    // The order puts new.qins at index 1 and this file at 2. Pages count from 1, lines and
    // characters from 0.
    EXPECT_EQ(objects[2], json::parse(R"({"path":"relabelled.qins","what":"code","page":2,
        "line":0,"char":0,"new_char":0,"old":"b0a1","new":"b0a2","old_text":"啊",
        "new_text":"阿"})"));
}

TEST(DiffCommandTest, ExitStatusSaysSameDifferentOrError) {
    ScratchFolder folder;
    const std::string a = folder.Bytes("a.qins", ThreePages());
    const std::string copy = folder.Bytes("copy.qins", ThreePages());
    const std::string fewer = folder.Bytes("fewer.qins", Encode({QINS, 54, {SmallPage(1)}}));
    // Arguments after "diff -q", the status and the exact output. A file set against a folder is
    // an error, as is a lone path.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{a, copy}, 0, ""},
        {{a, fewer}, 1, fewer + ": pages 3 -> 1\n"},
        {{a, folder / "missing.qins"}, 2, ""},
        {{a, folder.Path()}, 2, ""},
        {{a}, 2, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"diff", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunQinstool(args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run.Status, c.status) << run.Err;
        EXPECT_EQ(run.Out, c.out);
        // Error text must appear exactly when the status is 2; a mere difference leaves it empty.
        EXPECT_EQ(run.Err.empty(), c.status < 2);
    }
}

} // namespace
} // namespace qins::testkit
