// qinstool duplicates on the made-up corpus with copies planted in it, and on its clean twin.
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qins::testkit {
namespace {

namespace fs = std::filesystem;
using fixture::Corpus;
using nlohmann::json;

// The page moved, scaled a little about its corner and every point jittered by a unit or so,
// as a page copied by hand or through another program is.
fixture::Page MovedCopy(fixture::Page page, int dx, int dy) {
    int turn = 0;
    for (fixture::Stroke& stroke : page.strokes)
        for (fixture::Point& p : stroke.points) {
            const int jitter = (turn++ % 3) - 1;
            p.x = static_cast<std::int16_t>(p.x * 51 / 50 + dx + jitter);
            p.y = static_cast<std::int16_t>(p.y * 51 / 50 + dy - jitter);
        }
    return page;
}

// A character's strokes put on another page, shifted, as a line of its own.
void CopyCharacter(const fixture::Page& from, fixture::Page& to, int dx, int dy) {
    const fixture::Char& source = from.lines[0].chars[0];
    fixture::Line line;
    fixture::Char copy;
    copy.code[0] = source.code[0];
    copy.code[1] = source.code[1];
    for (const std::int16_t k : source.strokes) {
        fixture::Stroke stroke = from.strokes[static_cast<std::size_t>(k)];
        for (fixture::Point& p : stroke.points) {
            p.x = static_cast<std::int16_t>(p.x + dx);
            p.y = static_cast<std::int16_t>(p.y + dy);
        }
        const auto index = static_cast<std::int16_t>(to.strokes.size());
        to.strokes.push_back(stroke);
        line.strokes.push_back(index);
        copy.strokes.push_back(index);
    }
    line.chars.push_back(copy);
    to.lines.push_back(line);
}

// The page turned upside down: as many strokes of as many points, other ink.
fixture::Page Turned(fixture::Page page) {
    for (fixture::Stroke& stroke : page.strokes)
        for (fixture::Point& p : stroke.points)
            p = {static_cast<std::int16_t>(20000 - p.x), static_cast<std::int16_t>(20000 - p.y)};
    return page;
}

void Write(const fixture::Sample& sample, const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fixture::WriteFile(path, fixture::Encode(sample));
}

// The corpus's files into the folder, with the plants when asked: writer 1 copied whole as
// "renamed.qins" and again with other page numbers as "renumbered.qins", writer 3's page 2 put
// unchanged into writer 6, writer 2's page 1 moved into writer 5, and a character of writer 4
// moved into writer 7; and, not a copy, writer 0's page 1 turned upside down into writer 0.
void WritePlanted(const Corpus& corpus, const std::string& folder, bool planted) {
    std::vector<fixture::Sample> files = corpus.Files;
    if (planted) {
        Write(files[1], folder + "/renamed.qins");
        fixture::Sample renumbered = files[1];
        for (fixture::Page& page : renumbered.pages)
            page.number += 40;
        Write(renumbered, folder + "/renumbered.qins");
        files[6].pages.push_back(files[3].pages[1]);
        files[5].pages.push_back(MovedCopy(files[2].pages[0], 173, -61));
        CopyCharacter(files[4].pages[0], files[7].pages[1], 400, 250);
        files[0].pages.push_back(Turned(files[0].pages[0]));
    }
    for (std::size_t f = 0; f < files.size(); ++f)
        Write(files[f], folder + "/" + Corpus::FileName(f));
}

TEST(DuplicatesCommandTest, FindsEveryPlantedCopyAndNothingOnTheCleanTwin) {
    const Corpus corpus = fixture::MakeCorpus({});
    struct Case {
        bool Planted;
        int Status;
        std::vector<std::string> Lines; // with {} for the folder
    };
    const std::vector<Case> cases{
        {false, 0, {}},
        {true,
         1,
         {"same-file: {}/renamed.qins = {}/renumbered.qins = {}/writer-001.qins",
          "same-page: {}/writer-003.qins page 2 = {}/writer-006.qins page 3",
          "near-page: {}/writer-002.qins page 1 ~ {}/writer-005.qins page 3",
          "same-character: {}/writer-004.qins page 1 line 0 char 0 = {}/writer-007.qins page 2 "
          "line 5 char 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Planted ? "planted" : "clean");
        ScratchFolder folder;
        WritePlanted(corpus, folder.Path(), c.Planted);
        const ToolRun run = RunQinstool({"duplicates", folder.Path(), "-q"});
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_EQ(run.Err, "");
        std::vector<std::string> lines = LinesOf(run.Out);
        // The near page's distance is the descriptor's to say; the rest is exact.
        for (std::string& line : lines)
            if (const auto distance = line.find(" (distance 0."); distance != std::string::npos)
                line.erase(distance);
        std::vector<std::string> expected;
        for (std::string line : c.Lines) {
            for (std::size_t at; (at = line.find("{}")) != std::string::npos;)
                line.replace(at, 2, folder.Path());
            expected.push_back(line);
        }
        EXPECT_EQ(lines, expected) << run.Out;
    }
}

TEST(DuplicatesCommandTest, JsonLinesNameThePlacesForScripts) {
    ScratchFolder folder;
    WritePlanted(fixture::MakeCorpus({}), folder.Path(), true);
    const ToolRun run = RunQinstool({"duplicates", folder.Path(), "--format", "jsonl", "-q"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const std::vector<std::string> lines = LinesOf(run.Out);
    ASSERT_EQ(lines.size(), 4u);
    const json file = json::parse(lines[0]);
    EXPECT_EQ(file["kind"], "same-file");
    EXPECT_EQ(file["files"].size(), 3u);
    EXPECT_EQ(file["files"][0]["path"], folder / "renamed.qins");
    const json near = json::parse(lines[2]);
    EXPECT_EQ(near["kind"], "near-page");
    EXPECT_EQ(near["pages"][1], (json{{"path", folder / "writer-005.qins"}, {"page", 3}}));
    EXPECT_LT(near["distance"].get<double>(), 0.08);
    const json character = json::parse(lines[3]);
    EXPECT_EQ(character["kind"], "same-character");
    EXPECT_EQ(character["characters"][1],
              (json{{"path", folder / "writer-007.qins"}, {"page", 2}, {"line", 5}, {"char", 0}}));
}

// Two splits as folders or as lists: what crosses them is named, what stays in one is not, and
// a writer with files in both is named with how it is known.
TEST(DuplicatesCommandTest, AcrossSplitsNamesLeaksAndWritersInTwoSplits) {
    const Corpus corpus = fixture::MakeCorpus({});
    fixture::CorpusShape other;
    other.Seed = 23;
    const Corpus second = fixture::MakeCorpus(other);
    struct Case {
        const char* Name;
        bool Planted;
        std::vector<std::string> By; // the --by option, if any
        std::string ThirdName;       // the name of writer 3's second file, in test
        int Status;
        std::vector<std::string> Kinds;
    };
    const std::vector<Case> cases{
        {"clean", false, {}, "", 0, {}},
        {"by file",
         true,
         {},
         "writer-003.qins",
         1,
         {"same-file", "same-page", "writer-in-two-splits"}},
        {"by pattern",
         true,
         {"--by", "writer-(\\d+)"},
         "writer-003-b.qins",
         1,
         {"same-file", "same-page", "writer-in-two-splits"}},
        {"by file, other name", true, {}, "writer-003-b.qins", 1, {"same-file", "same-page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchFolder folder;
        for (std::size_t f = 0; f < corpus.Files.size(); ++f)
            Write(corpus.Files[f], folder / ((f < 6 ? "train/" : "test/") + Corpus::FileName(f)));
        if (c.Planted) {
            Write(corpus.Files[1], folder / "test/copied.qins"); // crosses
            Write(corpus.Files[2], folder / "train/again.qins"); // stays in train
            fixture::Sample page = corpus.Files[7];
            page.pages.push_back(corpus.Files[0].pages[1]); // crosses
            Write(page, folder / ("test/" + Corpus::FileName(7)));
            Write(second.Files[3], folder / ("test/" + c.ThirdName));
        }
        // test as a list of its files, train as a folder.
        std::string list;
        for (const auto& entry : fs::directory_iterator(folder / "test"))
            list += entry.path().string() + "\n";
        const std::string listed = folder.Bytes("test.txt", {list.begin(), list.end()});
        std::vector<std::string> args{
            "duplicates", "--across", folder / "train", listed, "--format", "jsonl", "-q"};
        args.insert(args.end(), c.By.begin(), c.By.end());
        const ToolRun run = RunQinstool(args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        std::vector<std::string> kinds;
        for (const std::string& line : LinesOf(run.Out)) {
            const json finding = json::parse(line);
            kinds.push_back(finding["kind"]);
            if (finding["kind"] == "writer-in-two-splits") {
                EXPECT_EQ(finding["writer"], c.By.empty() ? "writer-003" : "003");
                EXPECT_EQ(finding["known_by"],
                          c.By.empty() ? std::string("file name") : "pattern " + c.By[1]);
                EXPECT_EQ(finding["splits"][1]["split"], listed);
            } else if (finding.contains("files")) {
                for (const json& file : finding["files"])
                    EXPECT_FALSE(file["path"].get<std::string>().ends_with("again.qins"));
            }
        }
        EXPECT_EQ(kinds, c.Kinds) << run.Out;
    }
}

TEST(DuplicatesCommandTest, WrongCommandLinesAndUnreadableFilesExitWith2) {
    ScratchFolder folder;
    const std::string one = folder.Sample("one.qins");
    const std::string bad = folder.Bytes("bad.qins", {1, 2, 3});
    struct Case {
        std::vector<std::string> Args;
        const char* Said;
    };
    for (const Case& c : std::vector<Case>{
             {{"duplicates", one, "--across"}, "two splits"},
             {{"duplicates", one, "--by", "folder"}, "--by is for --across"},
             {{"duplicates", "--across", one, one, "--by", "("}, "not a pattern"},
             {{"duplicates", one, "--format", "csv"}, "--format"},
             {{"duplicates", one, bad}, "cannot open"},
         }) {
        const ToolRun run = RunQinstool(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Said;
        EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
    }
}

} // namespace
} // namespace qins::testkit
