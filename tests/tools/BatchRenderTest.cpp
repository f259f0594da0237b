#include "tools/draw/BatchRender.h"

#include "tests/support/SampleFixture.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <sstream>

namespace qins {
namespace {

namespace fs = std::filesystem;

// The shift moves one end of each stroke, so pages with different shifts give different pictures:
// 90 ends the first stroke at x 390 and the second at y 290.
fixture::Page InkPage(std::int32_t number, std::int16_t shift) {
    fixture::Page page;
    page.number = number;
    page.strokes = {{{{100, 100}, {static_cast<std::int16_t>(300 + shift), 400}}},
                    {{{500, 120}, {700, static_cast<std::int16_t>(380 - shift)}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0x41, 0x42}, {1}}}}};
    return page;
}

// Each test in a folder of its own that goes when it ends, with in/: a QINS file of two pages,
// a QINL file of three and a QINS file cut short in its second page.
class BatchRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Folder / "in");
        fs::create_directories(Folder / "out");
        fixture::WriteFile(Folder / "in/a.qins",
                           fixture::Encode({QINS, 54, {InkPage(1, 0), InkPage(2, 90)}}));
        fixture::WriteFile(
            Folder / "in/b.qinl",
            fixture::Encode({QINL, 54, {InkPage(1, 10), InkPage(2, 20), InkPage(3, 30)}}));
        std::vector<unsigned char> cut =
            fixture::Encode({QINS, 54, {InkPage(1, 0), InkPage(2, 50)}});
        // The record ends with a character's two-byte stroke count and two-byte index, so this cut
        // leaves one byte of the count. The page's strokes come earlier and stay whole, so page 2
        // is still expected to be drawn.
        cut.resize(cut.size() - 3);
        fixture::WriteFile(Folder / "in/c.qins", cut);
    }
    std::string Path(const std::string& name) const { return (Folder / name).string(); }

    int Render(const std::vector<std::string>& args) {
        // Drops the messages of an earlier run, as a test may render several times and then search
        // the text.
        Errors.str("");
        std::string problem;
        auto options = ParseRenderArguments(args, problem);
        EXPECT_TRUE(options) << problem;
        options->Dataset.Quiet = true;
        return options ? RunRenderPaths(*options, Errors) : -1;
    }

    // A set compares by name alone, whatever order the workers finished in.
    std::set<std::string> Outputs() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder / "out"))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Members are built in the order declared: Folder takes its path from Scratch, so Scratch has
    // to come first.
    testkit::ScratchFolder Scratch;
    fs::path Folder{Scratch.Path()};
    std::ostringstream Errors;
};

// Every page of every file, drawn on the workers, is the page that a render of it alone gives.
TEST_F(BatchRenderTest, EveryPageIsTheOnePageRender) {
    // Status 1 comes from the cut file c.qins; its pages still count among the seven outputs
    // below.
    EXPECT_EQ(Render({Path("in"), "--pages", "all", "--scale", "0.5", "-j", "3", "-o",
                      Path("out/{name}-{page}.png")}),
              1)
        << Errors.str();
    EXPECT_NE(Errors.str().find("c.qins: page 2, byte"), std::string::npos) << Errors.str();
    EXPECT_EQ(Outputs(), (std::set<std::string>{"a-1.png", "a-2.png", "b-1.png", "b-2.png",
                                                "b-3.png", "c-1.png", "c-2.png"}));
    fs::create_directories(Folder / "one");
    for (const auto& [file, page] :
         {std::pair{"a.qins", 2}, std::pair{"b.qinl", 3}, std::pair{"c.qins", 2}}) {
        const std::string name = fs::path(file).stem().string();
        const std::string alone = Path("one/" + name + ".png");
        Render({Path(std::string("in/") + file), "--page", std::to_string(page), "--scale", "0.5",
                "-o", alone});
        // Comparing decoded images tests the pixels and not the bytes of the PNG files.
        const QImage batch(
            QString::fromStdString(Path("out/" + name + "-" + std::to_string(page) + ".png")));
        EXPECT_EQ(batch, QImage(QString::fromStdString(alone))) << file;
    }
}

// A thumbnail is exactly the size asked, white, with the drawing as large as fits in the
// margins and centred.
TEST_F(BatchRenderTest, ThumbnailFitsTheDrawingWithinItsMargins) {
    ASSERT_EQ(Render({Path("in/a.qins"), Path("in/b.qinl"), "--fit", "60x200", "-o",
                      Path("out/{name}.png")}),
              0)
        << Errors.str();
    for (const char* name : {"a.png", "b.png"}) {
        const QImage image(QString::fromStdString(Path(std::string("out/") + name)));
        ASSERT_EQ(image.size(), QSize(60, 200)) << name;
        // The box starts inside out, so the first pixel that isn't white sets all four sides; on a
        // blank image right stays -1 and the assertion after the loops stops the test.
        int left = 60, right = -1, top = 200, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << name;
        EXPECT_GE(left, 4);
        EXPECT_LE(right, 55);
        EXPECT_GE(top, 4);
        EXPECT_LE(bottom, 195);
        // Wider than high: the width is filled, and the height centred.
        EXPECT_LE(left, 5) << name;
        EXPECT_GE(right, 54) << name;
        // The white rows above and below may differ by two: ink in rows 80 to 119 leaves 80 on
        // both sides.
        EXPECT_LE(std::abs((top - 0) - (199 - bottom)), 2) << name;
    }
}

// A page that a file lacks is said and counts as unreadable; the other outputs are written.
TEST_F(BatchRenderTest, MissingPageIsReportedAndTheOthersWritten) {
    EXPECT_EQ(Render({Path("in/a.qins"), Path("in/b.qinl"), "--pages", "3", "--scale", "0.3", "-o",
                      Path("out/{name}.png")}),
              2);
    EXPECT_NE(Errors.str().find("a.qins: there is no page 3: the file has 2 pages"),
              std::string::npos)
        << Errors.str();
    EXPECT_EQ(Outputs(), (std::set<std::string>{"b.png"}));
}

// One page of one file still goes through the pattern: only an OUT without {name} or {page} is
// taken as a path.
TEST_F(BatchRenderTest, OnePagePatternIsExpanded) {
    EXPECT_EQ(Render({Path("in/a.qins"), "--page", "2", "--scale", "0.3", "-o",
                      Path("out/{name}{page}.png")}),
              0)
        << Errors.str();
    EXPECT_EQ(Outputs(), (std::set<std::string>{"a2.png"}));
}

// The pages of one file are drawn in slices on several workers, and what is said of them comes
// in page order all the same.
TEST_F(BatchRenderTest, MessagesOfOneFileComeInPageOrder) {
    std::vector<fixture::Page> pages;
    for (std::int32_t number = 1; number <= 9; ++number) {
        pages.push_back(InkPage(number, 0));
        pages.back().lines[0].strokes.push_back(77); // a stroke the page lacks
    }
    fixture::WriteFile(Folder / "in/bad.qins", fixture::Encode({QINS, 54, pages}));
    EXPECT_EQ(Render({Path("in/bad.qins"), "--pages", "all", "--scale", "0.2", "-j", "4", "-o",
                      Path("out/{page}.png")}),
              1);
    std::vector<std::string> said;
    std::istringstream lines(Errors.str());
    for (std::string line; std::getline(lines, line);)
        said.push_back(line.substr(0, line.find(", byte")));
    std::vector<std::string> expected;
    for (int page = 1; page <= 9; ++page)
        expected.push_back(Path("in/bad.qins") + ": page " + std::to_string(page));
    EXPECT_EQ(said, expected);
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args; // IN stands for the input folder, OUT for the output one
    // A part of the expected error text, not the whole.
    const char* message;
};

// Without this GoogleTest would show a case as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class BatchRefusedTest : public BatchRenderTest,
                         public ::testing::WithParamInterface<RefusedCase> {};

// Refused before anything is written, with the reason: the folder is as it was.
TEST_P(BatchRefusedTest, ExitsWith2AndWritesNothing) {
    const RefusedCase& c = GetParam();
    fs::create_directories(Folder / "in/sub");
    fs::copy_file(Folder / "in/a.qins", Folder / "in/sub/a.qins");
    fs::copy_file(Folder / "in/a.qins", Folder / "in/a2");
    fs::create_directories(Folder / "empty");
    // s0 page 11 and s01 page 1 are both s011; A and a differ only in case; "...qins" is "..".
    std::vector<std::int32_t> eleven(11);
    std::iota(eleven.begin(), eleven.end(), 1);
    Scratch.Sample("clash/s0.qins", QINS, eleven);
    Scratch.Sample("clash/s01.qins");
    Scratch.Sample("case/A.qins");
    Scratch.Sample("case/a.qins");
    Scratch.Sample("dots/...qins");
    // A sample file that an output would replace, whatever its name.
    fs::copy_file(Folder / "in/a.qins", Folder / "out/keep2.dat");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        std::string expanded = arg;
        for (const auto& [key, value] : {std::pair{"IN", Path("in")},
                                         {"OUT", Path("out")},
                                         {"EMPTY", Path("empty")},
                                         {"CLASH", Path("clash")},
                                         {"CASE", Path("case")},
                                         {"DOTS", Path("dots")}})
            if (expanded.starts_with(key))
                expanded.replace(0, std::string(key).size(), value);
        args.push_back(expanded);
    }
    const auto before = Scratch.Snapshot();
    EXPECT_EQ(Render(args), 2);
    EXPECT_NE(Errors.str().find(c.message), std::string::npos) << Errors.str();
    EXPECT_EQ(Scratch.Snapshot(), before);
}

// Every output was to go into one folder that is not there: one line says so.
TEST_F(BatchRenderTest, AMissingFolderIsNamedOnce) {
    EXPECT_EQ(Render({Path("in"), "--pages", "1-2", "-o", Path("out/no/{name}-{page}.png")}), 2);
    EXPECT_EQ(Errors.str(), Path("out/no/a-1.png") +
                                ": cannot be written: No such file or directory: its folder " +
                                Path("out/no") + " is not there (it is not made)\n");
    EXPECT_FALSE(fs::exists(Folder / "out/no"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRefusedTest,
    ::testing::Values(
        RefusedCase{"NoPattern", {"IN", "-o", "OUT/page.png"}, "needs {name}"},
        RefusedCase{"PagesWithoutPage",
                    {"IN/a.qins", "--pages", "1-2", "-o", "OUT/{name}.png"},
                    "needs {page} for several pages"},
        RefusedCase{"FilesWithoutName", {"IN", "-o", "OUT/{page}.png"}, "needs {name}"},
        RefusedCase{
            "TwoInputsOneName", {"IN", "-r", "-o", "OUT/{name}.png"}, "/a.qins page 1 and "},
        RefusedCase{"PagesOfTwoNamesMeet",
                    {"CLASH", "--pages", "all", "-o", "OUT/{name}{page}.png"},
                    "would be written twice, for "},
        RefusedCase{
            "NamesThatDifferInCase", {"CASE", "-o", "OUT/{name}.png"}, "differs only in case"},
        RefusedCase{
            "NameLeavesTheFolder", {"DOTS", "-o", "OUT/{name}/{page}.png"}, "out of its folder"},
        RefusedCase{"AllPagesWithoutPage",
                    {"IN/a.qins", "--pages", "all", "-o", "OUT/{name}.png"},
                    "needs {page} for several pages of a file: 2 pages"},
        RefusedCase{
            "LaterPageIsAnInput",
            {"--kind", "qins", "IN/a.qins", "IN/a2", "--pages", "all", "-o", "IN/{name}{page}"},
            "a2: cannot be written: is one of the input files"},
        RefusedCase{"NamedAsASample",
                    {"IN/a.qins", "--pages", "1-2", "-o", "OUT/{name}{page}.QinS"},
                    "is named as a sample file"},
        RefusedCase{"OnePageNamedAsASample",
                    {"IN/a.qins", "-o", "OUT/{name}{page}.qinl"},
                    "a1.qinl: cannot be written: is named as a sample file"},
        RefusedCase{"OneOutputNamedAsASample",
                    {"IN/a.qins", "-o", "OUT/x.QINS"},
                    "x.QINS: cannot be written: is named as a sample file"},
        RefusedCase{"OneOutputReplacesASample",
                    {"IN/a.qins", "-o", "OUT/keep2.dat"},
                    "keep2.dat: cannot be written: is a sample file"},
        RefusedCase{"ReplacesASampleByContent",
                    {"IN/a.qins", "--pages", "all", "-o", "OUT/keep{page}.dat"},
                    "keep2.dat: cannot be written: is a sample file"},
        RefusedCase{"OutputIsAnInput", {"IN", "-o", "IN/{name}.qins"}, "is one of the input"},
        RefusedCase{
            "MissingFolder", {"IN", "-o", "OUT/no/{name}.png"}, "No such file or directory"},
        RefusedCase{"NoSampleFile", {"EMPTY", "-o", "OUT/{name}.png"}, "no sample file found"}));

} // namespace
} // namespace qins
