// qinstool split on real folders: writer-disjoint lists that cover the codes in train, the same
// for the same seed, earlier splits kept, and the lists written through the output guard.
#include "tests/support/FileContents.h"
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace qins::testkit {
namespace {

namespace fs = std::filesystem;
using fixture::Corpus;
using nlohmann::json;

// The names serve both as file stems (train.txt and so on) and as keys of the map that Lists
// returns. They must match the split names in the JSON summary, because the tests look up
// part["name"] in that map.
constexpr const char* Splits[] = {"train", "validation", "test"};

using testkit::FileContents;

// Each list's paths, by split name.
std::map<std::string, std::vector<std::string>> Lists(const std::string& folder) {
    // The map sorts its keys, so a loop over it visits test, train, validation, not the order of
    // Splits.
    std::map<std::string, std::vector<std::string>> lists;
    for (const char* split : Splits)
        lists[split] = LinesOf(FileContents(folder + "/" + split + ".txt"));
    return lists;
}

// The corpus with each writer's pages in two files, writer-NNN-a.qins and writer-NNN-b.qins,
// and a writer of its own who alone writes the code d7f9.
void WriteTwoFilesAWriter(const Corpus& corpus, const ScratchFolder& folder) {
    fs::create_directories(folder / "in");
    for (std::size_t f = 0; f < corpus.Files.size(); ++f) {
        // Numbering from 100 keeps each writer's number at three digits for up to 900 files. The
        // test that cuts the writer out of a file name with a fixed offset and length depends on
        // that.
        const std::string stem = folder / ("in/writer-" + std::to_string(100 + f) + "-");
        // One page goes to each of the two files, so each corpus file must hold at least two
        // pages. Two files with the same number are what makes the writer-disjoint checks mean
        // something: a split by file could part them.
        for (std::size_t p = 0; p < 2; ++p)
            fixture::WriteFile(stem + (p == 0 ? "a.qins" : "b.qins"),
                               fixture::Encode({QINS, 54, {corpus.Files[f].pages[p]}}));
    }
    // The rare page is a copy of the first writer's first page with just its first character
    // recoded to d7f9. Its other characters keep codes that the corpus already has, so one new
    // code and one new writer are added.
    fixture::Page rare = corpus.Files[0].pages[0];
    rare.lines[0].chars[0].code[0] = 0xD7;
    rare.lines[0].chars[0].code[1] = 0xF9;
    // Writer 900 gets an a file and no b file, which makes the number of input files odd: two for
    // each corpus writer plus one.
    fixture::WriteFile(folder / "in/writer-900-a.qins", fixture::Encode({QINS, 54, {rare}}));
}

TEST(SplitCommandTest, ListsAreWriterDisjointCoverTheCodesAndFollowTheSeed) {
    fixture::CorpusShape shape;
    shape.Writers = 12;
    const Corpus corpus = fixture::MakeCorpus(shape);
    ScratchFolder folder;
    WriteTwoFilesAWriter(corpus, folder);
    fs::create_directories(folder / "one");
    fs::create_directories(folder / "two");
    fs::create_directories(folder / "other");
    // The first group of the --by pattern is the writer, so writer-101-a.qins and
    // writer-101-b.qins both belong to writer 101. Only the output folder and the seed differ
    // between the runs.
    const auto split = [&](const std::string& out, const char* seed) {
        return RunQinstool({"split", folder / "in", "-o", folder / out, "--by", "writer-(\\d+)-",
                            "--seed", seed, "--format", "json"});
    };
    const ToolRun run = split("one", "7");
    // This must stop the test, since everything below reads the lists and the JSON of this run.
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(split("two", "7").Status, 0);
    EXPECT_EQ(split("other", "8").Status, 0);
    // The input folder is the same for both runs, so the listed paths are too, and the files can
    // be compared byte for byte.
    for (const char* name : Splits)
        EXPECT_EQ(FileContents(folder / ("one/" + std::string(name) + ".txt")),
                  FileContents(folder / ("two/" + std::string(name) + ".txt")))
            << name;

    const auto lists = Lists(folder / "one");
    std::map<std::string, std::string> splitOf; // writer to split
    std::size_t listed = 0;
    for (const auto& [name, paths] : lists)
        for (const std::string& path : paths) {
            ++listed;
            // "writer-" is seven characters long, so the three from offset 7 are the number:
            // writer-103-a.qins gives 103.
            const std::string writer = fs::path(path).filename().string().substr(7, 3);
            // try_emplace inserts the writer at first sight and otherwise leaves the entry as it
            // is. Either way at->second is the split the writer was first seen in, so a second
            // file in another split fails the comparison.
            const auto [at, added] = splitOf.try_emplace(writer, name);
            EXPECT_EQ(at->second, name) << "writer " << writer << " in two splits";
        }
    // Twelve writers with two files and writer 900 with one make 25 paths. A file left out or
    // listed twice would change the sum.
    EXPECT_EQ(listed, 2 * corpus.Files.size() + 1);
    // If writer 900 were in no list, operator[] would add an empty string here, and the comparison
    // would still fail.
    EXPECT_EQ(splitOf["900"], "train"); // the only writer of d7f9

    const json summary = json::parse(run.Out);
    EXPECT_EQ(summary["known_by"], "pattern writer-(\\d+)-");
    EXPECT_EQ(summary["uncovered"], json::array());
    std::int64_t characters = 0;
    std::int64_t writers = 0;
    // The sums over the three splits are checked against the corpus below, while the number of
    // files in each split must match the lines of its list on disk.
    for (const json& part : summary["splits"]) {
        characters += part["characters"].get<std::int64_t>();
        writers += part["writers"].get<std::int64_t>();
        EXPECT_EQ(part["files"].get<std::size_t>(), lists.at(part["name"]).size());
        EXPECT_GE(part["writers"].get<int>(), 1) << part["name"];
    }
    // Train comes first in the summary. It must hold each code of the corpus, and the one added is
    // d7f9.
    EXPECT_EQ(summary["splits"][0]["codes"], corpus.Codes.size() + 1);
    EXPECT_EQ(writers, static_cast<std::int64_t>(corpus.Files.size()) + 1);
    // The extra 50 are the characters of the copied page of writer 900. Recoding one of them
    // changes no count.
    EXPECT_EQ(characters, corpus.Characters + 50);
    // 13 writers of about the same size: train near 80 %.
    const double train =
        summary["splits"][0]["characters"].get<double>() / static_cast<double>(characters);
    // A writer goes to one split whole, so the share moves in steps of roughly a thirteenth, about
    // 8 points, and cannot be expected to hit 80 % exactly. The bounds leave room for a step or
    // two.
    EXPECT_GT(train, 0.65);
    EXPECT_LT(train, 0.9);
}

// Files without characters are shared out by their text lines.
TEST(SplitCommandTest, LineFilesAreSplitByTheirLines) {
    const Corpus corpus = fixture::MakeCorpus({});
    ScratchFolder folder;
    fs::create_directories(folder / "in");
    fs::create_directories(folder / "out");
    // Each file gets its own number and the run below passes no --by pattern. Encoding the pages
    // as QINL leaves text lines as the thing to share out by.
    for (std::size_t f = 0; f < corpus.Files.size(); ++f)
        fixture::WriteFile(folder / ("in/writer-" + std::to_string(f) + ".qinl"),
                           fixture::Encode({QINL, 54, corpus.Files[f].pages}));
    const ToolRun run =
        RunQinstool({"split", folder / "in", "-o", folder / "out", "--ratios", "50,25,25", "-q"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const auto lists = Lists(folder / "out");
    // The ratios 50, 25 and 25 of eight files give 4, 2 and 2, so the three checks together also
    // account for the eight files.
    EXPECT_EQ(lists.at("train").size(), 4u);
    EXPECT_EQ(lists.at("validation").size(), 2u);
    EXPECT_EQ(lists.at("test").size(), 2u);
}

// A folder that holds lists already: their writers stay, and lists that hold one writer in
// two splits are refused; a code whose only writer stays outside train is named.
TEST(SplitCommandTest, AnEarlierSplitKeepsItsWritersOrIsRefused) {
    const Corpus corpus = fixture::MakeCorpus({});
    ScratchFolder folder;
    WriteTwoFilesAWriter(corpus, folder);
    // Writer 900 is the sole writer of d7f9, and writer 101 has a second file, writer-101-b.qins,
    // that the earlier lists do not name.
    const std::string a = folder / "in/writer-900-a.qins";
    const std::string b = folder / "in/writer-101-a.qins";
    std::string both = a;
    both += '\n';
    both += b;
    both += '\n';
    struct Case {
        const char* Name;
        std::string Test; // the earlier test list
        int Status;
        const char* Said;
    };
    // In "kept", test holds writer 900 and train holds 101. That is a valid split, but d7f9 is
    // then out of train's reach, so the run succeeds with status 1 and names the code. In "moved",
    // test also lists writer 101, whom train lists too, and the contradiction ends the run with
    // status 2.
    for (const Case& c : std::vector<Case>{
             {"kept", a + "\n", 1, "not in train (no writer of theirs can be): d7f9"},
             {"moved", both, 2, "holds writer 101"},
         }) {
        SCOPED_TRACE(c.Name);
        const std::string out = folder / c.Name;
        fs::create_directories(out);
        folder.Bytes(std::string(c.Name) + "/test.txt", {c.Test.begin(), c.Test.end()});
        // Both cases start from this same train list; what the test list holds decides between
        // them.
        const std::string train = b + "\n";
        folder.Bytes(std::string(c.Name) + "/train.txt", {train.begin(), train.end()});
        const ToolRun run =
            RunQinstool({"split", folder / "in", "-o", out, "--by", "writer-(\\d+)-", "-q"});
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
        // A refused run must leave the earlier list as it was, and there is no new split to look
        // at.
        if (c.Status == 2) {
            EXPECT_EQ(FileContents(out + "/test.txt"), c.Test);
            continue;
        }
        const auto lists = Lists(out);
        EXPECT_EQ(lists.at("test").front(), a);
        const std::vector<std::string>& inTrain = lists.at("train");
        EXPECT_NE(std::find(inTrain.begin(), inTrain.end(), b), inTrain.end());
        // The earlier train list named just the a file. The b file has to follow its writer there,
        // or writer 101 would end up in two splits.
        EXPECT_NE(std::find(inTrain.begin(), inTrain.end(), folder / "in/writer-101-b.qins"),
                  inTrain.end());
    }
}

TEST(SplitCommandTest, WrongCommandLinesAndRefusedListsExitWith2) {
    ScratchFolder folder;
    const std::string one = folder.Sample("in/one.qins");
    fs::create_directories(folder / "out");
    const std::string listed = one + "\n";
    // This list plays two parts: it lies in the output folder as an earlier train list, and the
    // last case reads its input paths from it.
    const std::string list = folder.Bytes("out/train.txt", {listed.begin(), listed.end()});
    struct Case {
        std::vector<std::string> Args;
        const char* Said;
    };
    // Each case has one thing wrong, and its text must appear in the error output, so that status
    // 2 for another reason does not pass. The folder "none" is never created, "0,0,0" leaves no
    // share to give out, and "[" is a bracket expression that is not closed.
    for (const Case& c : std::vector<Case>{
             {{"split", one}, "needs -o DIR"},
             {{"split", one, "-o", folder / "none"}, "not a folder"},
             {{"split", one, "-o", folder / "out", "--ratios", "80,20"}, "--ratios"},
             {{"split", one, "-o", folder / "out", "--ratios", "0,0,0"}, "--ratios"},
             {{"split", one, "-o", folder / "out", "--seed", "x"}, "--seed"},
             {{"split", one, "-o", folder / "out", "--by", "["}, "not a pattern"},
             // The list it reads is not overwritten.
             {{"split", "--files-from", list, "-o", folder / "out"}, "cannot be written"},
         }) {
        const ToolRun run = RunQinstool(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Said;
        EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
    }
    // Checked after the loop, so it covers all the cases: none of the refused runs may have
    // touched the list in the output folder.
    EXPECT_EQ(FileContents(list), listed);
}

} // namespace
} // namespace qins::testkit
