/*
 * Runs qinstool stats on small made files whose figures can be worked out by hand, and compares
 * its reports, exit status and error text. Most tests build on the Census fixture, so a changed
 * stroke, character or line there changes the expected numbers in several of them. One group
 * checks the report itself, as JSON and as text; another writes partial censuses with --partial,
 * adds them up with --merge and expects what a single run over the same files reports. The
 * remaining tests alter such a part, or aim the output at an input, and expect status 2 without a
 * report or a changed file.
 */
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qins::testkit {
namespace {

using nlohmann::json;

using testkit::FileContents;

// Returns what Bytes returns, the path of the written file, so that a call can stand directly in a
// list of arguments.
std::string WriteText(const ScratchFolder& folder, const std::string& name,
                      const std::string& text) {
    return folder.Bytes(name, {text.begin(), text.end()});
}

fixture::Stroke StrokeOf(std::vector<fixture::Point> points) {
    return {std::move(points)};
}

// A QINS file of two pages, a QINL file and an empty file, with known counts and boxes.
struct Census {
    // The fixture owns the folder, so a test must keep its Census alive for as long as it uses the
    // paths.
    ScratchFolder folder;
    // By hand: the strokes have 3, 5, 2 and 4 points, 14 in all, and the lines have 2, 3 and 0
    // characters. On the second page one character has no strokes and two share stroke 0, so
    // counts per character and counts per stroke differ. The empty f3.qins cannot be opened, yet
    // its name still puts it under the kind qins.
    Census() {
        fixture::Page first;
        first.strokes = {StrokeOf({{0, 0}, {100, 50}, {200, 0}}),
                         StrokeOf({{0, 0}, {10, 10}, {20, 20}, {30, 30}, {45, 40}})};
        first.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0x41, 0x42}, {1}}}}};
        fixture::Page second;
        second.number = 2;
        second.strokes = {StrokeOf({{0, 0}, {300, 300}})};
        second.lines = {{{0}, {{{0xB0, 0xA1}, {0}}, {{0x00, 0x41}, {}}, {{0xFF, 0xFF}, {0}}}}};
        folder.Bytes("f1.qins", fixture::Encode({QINS, 54, {first, second}}));
        fixture::Page lines;
        lines.strokes = {StrokeOf({{0, 0}, {1, 1}, {2, 2}, {3, 3}})};
        lines.lines = {{{0}, {}}};
        folder.Bytes("f2.qinl", fixture::Encode({QINL, 54, {lines}}));
        folder.Bytes("f3.qins", {});
    }
};

// The expected figures are values that occur, with nothing interpolated. For the points 2, 3, 4, 5
// the median is the second value, 3, and p90 is the fourth, 5, by the ranks 0.5 * 4 = 2 and 0.9 *
// 4 = 3.6 rounded up.
json Spread(int min, int median, int p90, int max) {
    return {{"min", min}, {"median", median}, {"p90", p90}, {"max", max}};
}

TEST(StatsCommandTest, TheCensusAsJson) {
    Census census;
    const ToolRun run = RunQinstool({"stats", "--format", "json", census.folder.Path()});
    // One unreadable file sets the status to 2, but the report on the others is still written in
    // full, which the rest of the test relies on.
    EXPECT_EQ(run.Status, 2) << "f3.qins cannot be opened";
    const json stats = json::parse(run.Out);
    // The character boxes are 200 by 50, 45 by 40 and twice 300 by 300. The middle width is 200
    // and the middle height 50, reported as 20.0 and 5.0. Codes are ordered by falling count and
    // then by code, so b0a1 comes before 0041. An empty text and null are different results: 0041
    // gives the first, ffff the second.
    const json expected = json::parse(R"({
        "files": 2, "unreadable_files": 1, "pages": 3, "strokes": 4, "points": 14,
        "lines": 3, "chars": 5,
        "by_kind": {
            "qins": {"files": 1, "unreadable_files": 1, "pages": 2, "strokes": 3, "points": 10,
                     "lines": 2, "chars": 5},
            "qinl": {"files": 1, "unreadable_files": 0, "pages": 1, "strokes": 1, "points": 4,
                     "lines": 1, "chars": 0}},
        "char_box": {"median_width": 20.0, "median_height": 5.0},
        "codes": [{"code": "b0a1", "text": "啊", "count": 2},
                  {"code": "0041", "text": "", "count": 1},
                  {"code": "4142", "text": "AB", "count": 1},
                  {"code": "ffff", "text": null, "count": 1}]})");
    for (const auto& [key, value] : expected.items())
        EXPECT_EQ(stats[key], value) << key;
    // The two readable files have 2 pages and 1 page. The unreadable one is not counted as a file
    // of 0 pages, or the minimum would be 0.
    EXPECT_EQ(stats["pages_per_file"], Spread(1, 1, 2, 2));
    // The zero comes from the character 0041, which lists no strokes.
    EXPECT_EQ(stats["strokes_per_char"], Spread(0, 1, 1, 1));
    EXPECT_EQ(stats["points_per_stroke"], Spread(2, 3, 5, 5));
    // The line of the QINL file has no characters and is left out here; with it the minimum would
    // be 0, not 2.
    EXPECT_EQ(stats["chars_per_line"], Spread(2, 2, 3, 3));
    // The keys in the order they are documented.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(run.Out);
    // The plain json type sorts its keys, so the order can be seen only through ordered_json,
    // which keeps them as they stand in the text.
    std::vector<std::string> keys;
    for (const auto& item : ordered.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "files", "unreadable_files", "pages", "strokes", "points", "lines", "chars",
                        "by_kind", "pages_per_file", "strokes_per_char", "points_per_stroke",
                        "chars_per_line", "char_box", "codes"}));
}

TEST(StatsCommandTest, HowManyCodes) {
    Census census;
    // f1.qins alone has the four distinct codes, so 20 lists no more than "all" does, and 0 is a
    // valid number that gives an empty array.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"1", 1}, {"0", 0}, {"all", 4}, {"20", 4}};
    for (const auto& [codes, listed] : cases) {
        const ToolRun run =
            RunQinstool({"stats", "--format=json", "--codes", codes, census.folder / "f1.qins"});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(json::parse(run.Out)["codes"].size(), listed) << codes;
    }
}

TEST(StatsCommandTest, TheCensusAsText) {
    Census census;
    const ToolRun run =
        RunQinstool({"stats", census.folder / "f1.qins", census.folder / "f2.qinl"});
    EXPECT_EQ(run.Status, 0);
    const std::vector<std::string> lines = LinesOf(run.Out);
    // Compares whole lines, so the padding between the columns and at the end of a line counts
    // too.
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    // The two literals join into one row. Its numbers are files, unreadable files, pages, strokes,
    // points, lines and characters, the same totals as in the JSON test but with 0 unreadable, as
    // f3.qins is not passed.
    EXPECT_TRUE(has("all               2          0          3            4             14         "
                    " 3            5"))
        << run.Out;
    EXPECT_TRUE(has("points per stroke           2        3        5        5")) << run.Out;
    EXPECT_TRUE(has("character box, median: width 20.0, height 5.0 page units")) << run.Out;
    EXPECT_TRUE(has("codes: 4 distinct, the 4 most frequent:")) << run.Out;
    EXPECT_TRUE(has("  b0a1            2  啊")) << run.Out;
    // ffff has no text, yet the row keeps the two spaces that part the count from the text.
    EXPECT_TRUE(has("  ffff            1  ")) << run.Out;
}

TEST(StatsCommandTest, TheSameCensusWhateverTheNumberOfWorkers) {
    ScratchFolder folder;
    // The files differ in kind, length and codes, so that the order in which workers finish could
    // show in the output. Every fourth is QINL, and file i has i % 6 + 1 pages: file 5 is QINS
    // with six pages, the lead byte 0xB5 and the second bytes 0xA1 to 0xA6.
    for (int i = 0; i < 200; ++i) {
        fixture::Sample sample{i % 4 ? QINS : QINL, 54, {}};
        for (int p = 0; p <= i % 6; ++p)
            sample.pages.push_back(SmallPage(p, static_cast<unsigned char>(0xB0 + i % 7),
                                             static_cast<unsigned char>(0xA1 + p)));
        folder.Bytes("t/" + std::to_string(i) + (i % 4 ? ".qins" : ".qinl"),
                     fixture::Encode(sample));
    }
    for (const char* format : {"text", "json"}) {
        // The two runs also cover both ways to write the option, -j1 and -j 8.
        const ToolRun one = RunQinstool({"stats", "-j1", "--format", format, folder / "t"});
        const ToolRun eight = RunQinstool({"stats", "-j", "8", "--format", format, folder / "t"});
        EXPECT_EQ(one.Status, 0);
        EXPECT_EQ(one.Out, eight.Out) << format;
    }
}

TEST(StatsCommandTest, MergedPartsTellWhatOneRunTells) {
    Census census;
    const std::string part1 = census.folder / "p1.json";
    const std::string part2 = census.folder / "p2.json";
    const std::string empty = census.folder / "p3.json";
    // f3 cannot be opened, so the exit status travels in the parts too.
    EXPECT_EQ(RunQinstool({"stats", "--partial", "-o", part1, census.folder / "f1.qins"}).Status,
              0);
    EXPECT_EQ(RunQinstool({"stats", "--partial", "-o", part2, census.folder / "f2.qinl",
                           census.folder / "f3.qins"})
                  .Status,
              2);
    // The list of files is read from standard input, which is empty here, so this part is a census
    // of no files. Merging it must change nothing.
    EXPECT_EQ(RunQinstool({"stats", "--partial", "-o", empty, "--files-from", "-"}, "").Status, 0);
    // A merge of merges is a merge too.
    const std::string both = census.folder / "both.json";
    // Neither part is a drawing file that could fail to open here; the status 2 comes from
    // f3.qins, as recorded in part2.
    EXPECT_EQ(RunQinstool({"stats", "--merge", "--partial", "-o", both, part1, part2}).Status, 2);
    const std::vector<std::string> files = {census.folder / "f1.qins", census.folder / "f2.qinl",
                                            census.folder / "f3.qins"};
    // The forms are the text report, JSON with all codes, and text with one code. They are chosen
    // at the merge, so a part must keep enough to serve each of them.
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, {"--format", "json", "--codes", "all"}, {"--codes", "1"}}) {
        std::vector<std::string> whole = {"stats"};
        whole.insert(whole.end(), form.begin(), form.end());
        // Copied before the files are added, so both command lines share the same form and differ
        // only in their inputs.
        std::vector<std::string> merged = whole;
        whole.insert(whole.end(), files.begin(), files.end());
        // The parts are given in another order than the files of the whole run, so the result may
        // not depend on the order of merging.
        merged.insert(merged.end(), {"--merge", part2, empty, part1});
        std::vector<std::string> ofMerge = merged;
        // Drops the three part names and keeps --merge, so that the merge of merges takes their
        // place.
        ofMerge.erase(ofMerge.end() - 3, ofMerge.end());
        ofMerge.push_back(both);
        const ToolRun expected = RunQinstool(whole);
        for (const auto& args : {merged, ofMerge}) {
            const ToolRun run = RunQinstool(args);
            EXPECT_EQ(run.Out, expected.Out);
            EXPECT_EQ(run.Status, expected.Status);
        }
    }
}

TEST(StatsCommandTest, WhatIsNoPartIsRefused) {
    Census census;
    const std::string part = census.folder / "p.json";
    ASSERT_EQ(RunQinstool({"stats", "--partial", "-o", part, census.folder / "f1.qins"}).Status, 0);
    // Both altered parts start from a valid one, so each is refused for its single change: a
    // version this tool does not read, or a missing histogram.
    json newer = json::parse(FileContents(part));
    newer["version"] = 2;
    json cut = json::parse(FileContents(part));
    cut["histograms"].erase("box_width");
    // A finished report is JSON too, but it is no part; it must be refused by its content, as its
    // format alone does not tell.
    const std::string report =
        RunQinstool({"stats", "--format", "json", census.folder / "f1.qins"}).Out;
    // Each file, and the reason said for it.
    const std::vector<std::pair<std::string, std::string>> reasons = {
        {census.folder / "f1.qins", "not a census kept by qinstool stats --partial"},
        {WriteText(census.folder, "report.json", report),
         "not a census kept by qinstool stats --partial"},
        {WriteText(census.folder, "newer.json", newer.dump()),
         "a census of version 2; this qinstool reads version 1"},
        {WriteText(census.folder, "cut.json", cut.dump()), "box_width"},
        {census.folder / "none.json", "cannot read: No such file or directory"},
        {"/dev/zero", "cannot read: it is not a regular file"},
    };
    // The valid part comes first each time, so the refusal happens after something was already
    // merged, and standard output must still be empty. /dev/zero never ends, so it has to be
    // refused for not being a regular file, before an attempt to read it whole.
    for (const auto& [path, reason] : reasons) {
        const ToolRun run = RunQinstool({"stats", "--merge", part, path});
        EXPECT_EQ(run.Status, 2) << path;
        EXPECT_EQ(run.Out, "") << path;
        EXPECT_NE(run.Err.find(path + ": "), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(reason), std::string::npos) << run.Err;
    }
    // The part is valid, so status 2 can come only from using -r together with --merge.
    EXPECT_EQ(RunQinstool({"stats", "--merge", "-r", part}).Status, 2);
}

// Each part within its limits, but 2,100 of them count more files than 63 bits hold.
TEST(StatsCommandTest, AMergePastWhatOneMayCountIsRefused) {
    Census census;
    const std::string part = census.folder / "p.json";
    ASSERT_EQ(RunQinstool({"stats", "--partial", "-o", part, census.folder / "f1.qins"}).Status, 0);
    json large = json::parse(FileContents(part));
    // 2,048 times 2^52 - 1 is 2^63 - 2,048, which still fits in 63 bits; the 2,049th part goes
    // over. The 2,100 given below are therefore enough.
    large["by_kind"]["qins"]["files"] = (std::int64_t{1} << 52) - 1;
    const std::string path = WriteText(census.folder, "large.json", large.dump());
    std::vector<std::string> args = {"stats", "--merge"};
    // The same path is repeated, and each mention counts as a part of its own, so one file on disk
    // is enough.
    args.insert(args.end(), 2100, path);
    const ToolRun run = RunQinstool(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(path + ": cannot merge it: its counts would add up past 2^63 - 1"),
              std::string::npos)
        << run.Err;
}

TEST(StatsCommandTest, APartIsNeverWrittenOverAnInput) {
    Census census;
    const std::string input = census.folder / "f1.qins";
    // Read before the run, as the run is told to write to the very file it reads.
    const std::string before = FileContents(input);
    const ToolRun run = RunQinstool({"stats", "--partial", "-o", input, input});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(FileContents(input), before);
}

} // namespace
} // namespace qins::testkit
