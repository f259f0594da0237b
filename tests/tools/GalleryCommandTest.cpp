#include "tools/draw/GalleryCommand.h"

#include "dataset/suspects/Suspects.h"
#include "tests/support/FileContents.h"
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tools/draw/ContactSheet.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace qins {
namespace {

namespace fs = std::filesystem;

constexpr unsigned char Wanted[2] = {0xB0, 0xA1}; // 啊
constexpr unsigned char Other[2] = {0xB0, 0xA2};

// A page of one line of characters, each one stroke of its own; every third one is the wanted
// code, drawn a little differently each time.
fixture::Page MixedPage(std::int32_t number, int chars) {
    fixture::Page page;
    page.number = number;
    fixture::Line line;
    for (int c = 0; c < chars; ++c) {
        const auto x = static_cast<std::int16_t>(100 + 300 * c);
        const auto bend = static_cast<std::int16_t>(20 * (c + number));
        page.strokes.push_back({{{x, 100},
                                 {static_cast<std::int16_t>(x + 200), 150},
                                 {static_cast<std::int16_t>(x + bend), 300}}});
        fixture::Char character;
        const unsigned char* code = c % 3 == 0 ? Wanted : Other;
        character.code[0] = code[0];
        character.code[1] = code[1];
        character.strokes = {static_cast<std::int16_t>(c)};
        line.strokes.push_back(static_cast<std::int16_t>(c));
        line.chars.push_back(character);
    }
    page.lines = {line};
    return page;
}

using testkit::FileContents;

// The cells of a sheet with ink in them: the drawn squares of the layout holding a pixel of
// the page's blue ink, antialiased or not (frames and captions are grey).
std::size_t CellsWithInk(const QImage& sheet, const SheetLayout& layout, std::size_t most) {
    std::size_t cells = 0;
    const auto isInk = [](QRgb pixel) { return qBlue(pixel) - qRed(pixel) > 60; };
    for (std::size_t index = 0; index < most; ++index) {
        const QRect area = layout.InkArea(index) & sheet.rect();
        bool inked = false;
        for (int y = area.top(); y <= area.bottom() && !inked; ++y)
            for (int x = area.left(); x <= area.right() && !inked; ++x)
                inked = isInk(sheet.pixel(x, y));
        cells += inked ? 1 : 0;
    }
    return cells;
}

// Each test in a folder of its own: in/ holds files of 9 + 3 pages whose every page has 4 of
// the wanted code among 10 characters, a QINL file and a file cut short in its second page.
class GalleryCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Folder / "in/sub");
        fs::create_directories(Folder / "out");
        std::vector<fixture::Page> pages;
        for (std::int32_t p = 1; p <= 9; ++p)
            pages.push_back(MixedPage(p, 10));
        fixture::WriteFile(Folder / "in/a.qins", fixture::Encode({QINS, 54, pages}));
        fixture::WriteFile(
            Folder / "in/sub/b.qins",
            fixture::Encode({QINS, 54, {MixedPage(1, 10), MixedPage(2, 10), MixedPage(3, 10)}}));
        fixture::WriteFile(Folder / "in/c.qinl", fixture::Encode({QINL, 54, {MixedPage(1, 10)}}));
        std::vector<unsigned char> cut =
            fixture::Encode({QINS, 54, {MixedPage(1, 10), MixedPage(2, 10)}});
        cut.resize(cut.size() - 3);
        fixture::WriteFile(Folder / "in/d.qins", cut);
    }
    std::string Path(const std::string& name) const { return (Folder / name).string(); }

    int Gallery(std::vector<std::string> args) {
        Errors.str("");
        GalleryOptions options;
        args.push_back("-q");
        if (const std::optional<int> done = ParseGalleryArguments(args, options))
            return 100 + *done;
        return RunGallery(options, Errors);
    }

    testkit::ScratchFolder Scratch;
    fs::path Folder{Scratch.Path()};
    std::ostringstream Errors;
};

// Every sample of the code in the tree is drawn once, in its own cell, and the sheet is the
// same byte for byte whatever the number of workers.
TEST_F(GalleryCommandTest, DrawsEverySampleTheSameOnAnyNumberOfWorkers) {
    // a: 9 pages x 4, b: 3 x 4, d: its first page whole and what was kept of the second.
    ASSERT_EQ(Gallery({Path("in"), "-r", "--code", "b0a1", "--sort", "path", "-j", "1", "-o",
                       Path("out/one.png")}),
              1)
        << Errors.str();
    EXPECT_NE(Errors.str().find("d.qins: page 2, byte"), std::string::npos) << Errors.str();
    ASSERT_EQ(Gallery({Path("in"), "-r", "--text", "啊", "--sort", "path", "-j", "8", "-o",
                       Path("out/eight.png")}),
              1);
    EXPECT_EQ(FileContents(Path("out/one.png")), FileContents(Path("out/eight.png")));
    // So is the order of suspicion, the default.
    ASSERT_EQ(Gallery({Path("in"), "-r", "--code", "b0a1", "-j", "1", "-o", Path("out/s1.png")}),
              1);
    ASSERT_EQ(Gallery({Path("in"), "-r", "--code", "b0a1", "-j", "8", "-o", Path("out/s8.png")}),
              1);
    EXPECT_EQ(FileContents(Path("out/s1.png")), FileContents(Path("out/s8.png")));
    const QImage sheet(QString::fromStdString(Path("out/one.png")));
    ASSERT_FALSE(sheet.isNull());
    const SheetLayout layout{20, 96};
    const std::size_t drawn = CellsWithInk(sheet, layout, 200);
    EXPECT_GE(drawn, 9 * 4 + 3 * 4 + 4u);
    EXPECT_LE(drawn, 9 * 4 + 3 * 4 + 8u);
    // The sheet holds exactly the rows those cells need.
    EXPECT_EQ(sheet.size(), layout.SheetSize(drawn));
}

// More samples than --max fill numbered sheets, each of at most --max cells; without {n} in
// the name nothing at all is written.
TEST_F(GalleryCommandTest, MaxSplitsTheSamplesOverNumberedSheets) {
    EXPECT_EQ(Gallery({Path("in/a.qins"), "--code", "B0A1", "--max", "10", "--cell", "32", "-o",
                       Path("out/sheet.png")}),
              2);
    EXPECT_NE(Errors.str().find("{n}"), std::string::npos) << Errors.str();
    EXPECT_TRUE(fs::is_empty(Folder / "out"));

    ASSERT_EQ(Gallery({Path("in/a.qins"), "--code", "b0a1", "--max", "10", "--cell", "32", "--sort",
                       "path", "-o", Path("out/sheet-{n}.png")}),
              0)
        << Errors.str();
    const SheetLayout layout{10, 32};
    std::size_t total = 0;
    for (int n = 1; n <= 4; ++n) {
        const QImage sheet(QString::fromStdString(Path("out/sheet-" + std::to_string(n) + ".png")));
        ASSERT_FALSE(sheet.isNull()) << n;
        total += CellsWithInk(sheet, layout, 10);
    }
    EXPECT_EQ(total, 36u);
    EXPECT_FALSE(fs::exists(Folder / "out/sheet-5.png"));
}

// With --suspects, a row for each suspect of a corpus with planted wrong labels: the sample, the
// typical sample of its code and of the code it looks like; the same on any number of workers.
TEST_F(GalleryCommandTest, SuspectsGetARowEachTheSameOnAnyNumberOfWorkers) {
    fs::create_directories(Folder / "corpus");
    fixture::WriteCorpus(fixture::MakeCorpus({}, {.CodesChanged = 3, .LabelSwaps = 2}),
                         Folder / "corpus");
    ASSERT_EQ(Gallery({Path("corpus"), "--suspects", "-j", "1", "-o", Path("out/one.png")}), 0)
        << Errors.str();
    ASSERT_EQ(Gallery({Path("corpus"), "--suspects", "-j", "8", "-o", Path("out/eight.png")}), 0)
        << Errors.str();
    EXPECT_EQ(FileContents(Path("out/one.png")), FileContents(Path("out/eight.png")));

    dataset::FileSearch search;
    search.Paths = {Path("corpus")};
    std::vector<dataset::FoundFile> files;
    std::string problem;
    ASSERT_TRUE(dataset::FindSampleFiles(search, files, problem));
    const std::size_t rows = dataset::FindSuspects(files, {}).Suspects.size();
    ASSERT_GE(rows, 7u); // the planted ones at least
    const QImage sheet(QString::fromStdString(Path("out/one.png")));
    const SheetLayout layout{3, 96};
    EXPECT_EQ(sheet.size(), layout.SheetSize(rows * 3));
    // Every suspect and its code's typical sample are drawn.
    std::size_t drawn = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const QImage two = sheet.copy(layout.InkArea(row * 3) | layout.InkArea(row * 3 + 1));
        drawn += CellsWithInk(two, {2, 96}, 2);
    }
    EXPECT_EQ(drawn, 2 * rows);
}

// Lines alone hold no characters: nothing to draw is said, and nothing is written.
TEST_F(GalleryCommandTest, LinesAloneGiveNothingToDraw) {
    EXPECT_EQ(Gallery({Path("in/c.qinl"), "--suspects", "-o", Path("out/x.png")}), 0);
    EXPECT_NE(Errors.str().find("no characters to score"), std::string::npos) << Errors.str();
    EXPECT_EQ(Gallery({Path("in/c.qinl"), "--code", "b0a1", "-o", Path("out/x.png")}), 0);
    EXPECT_NE(Errors.str().find("no sample of b0a1"), std::string::npos) << Errors.str();
    EXPECT_TRUE(fs::is_empty(Folder / "out"));
}

// Wrong command lines and an output that is a sample file are refused before anything is
// read or written.
TEST_F(GalleryCommandTest, RefusesWhatMakesNoSense) {
    const std::string before = FileContents(Path("in/a.qins"));
    struct Case {
        std::vector<std::string> Args;
        int Status;
    };
    const Case cases[] = {
        {{Path("in"), "-o", Path("out/x.png")}, 102},                                   // no code
        {{Path("in"), "--code", "b0a1", "--text", "啊", "-o", Path("out/x.png")}, 102}, // two
        {{Path("in"), "--code", "b0a", "-o", Path("out/x.png")}, 102},
        {{Path("in"), "--text", "啊啊", "-o", Path("out/x.png")}, 102},
        {{Path("in"), "--code", "b0a1"}, 102}, // no -o
        {{Path("in"), "--code", "b0a1", "--cell", "8", "-o", Path("out/x.png")}, 102},
        {{Path("in"), "--code", "b0a1", "--max", "0", "-o", Path("out/x.png")}, 102},
        {{Path("in/a.qins"), "--code", "b0a1", "-o", Path("in/a.qins")}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gallery(c.Args), c.Status) << c.Args[2];
    }
    EXPECT_EQ(FileContents(Path("in/a.qins")), before);
    EXPECT_TRUE(fs::is_empty(Folder / "out"));
}

// The checks every writing command makes, on sheets: a sheet named as a sample file, or over a
// file that holds samples whatever its name, leaves the folders as they were; and so does a
// sheet that is not the first, found only once the samples are counted.
TEST_F(GalleryCommandTest, RefusesSheetsOverSampleFiles) {
    fixture::WriteFile(Folder / "out/old.png", fixture::Encode({QINS, 54, {MixedPage(1, 3)}}));
    fixture::WriteFile(Folder / "out/s-2.png", fixture::Encode({QINL, 54, {MixedPage(1, 3)}}));
    const struct {
        std::vector<std::string> Args;
        std::string Said;
    } cases[] = {
        {{"-o", Path("out/x.QINS")}, "is named as a sample file"},
        {{"-o", Path("out/old.png")}, "old.png: cannot be written: is a sample file"},
        {{"--max", "10", "-o", Path("out/s-{n}.png")}, "s-2.png: cannot be written: is a sample"},
    };
    for (const auto& c : cases) {
        const auto before = Scratch.Snapshot();
        std::vector<std::string> args{Path("in/a.qins"), "--code", "b0a1"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        EXPECT_EQ(Gallery(args), 2) << c.Args.back();
        EXPECT_NE(Errors.str().find(c.Said), std::string::npos) << Errors.str();
        EXPECT_EQ(Scratch.Snapshot(), before) << c.Args.back();
    }
}

} // namespace
} // namespace qins
