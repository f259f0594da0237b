/*
 * Checks the render command at two levels: ParseRenderArguments, which turns words into
 * RenderOptions, and RunRender, called in the test's own process with options built by hand. A
 * rendering test is judged by three things: the returned status (0 drawn, 1 drawn from a damaged
 * file, 2 refused or failed), the text in the error stream, and what lies in the test's folder
 * afterwards. The fixture holds the folder and the stream, and the two parameterised suites derive
 * from it to run tables of failures and refused outputs. Pictures are loaded back from disk and
 * judged by size and by counts of exact colours.
 */
#include "tools/draw/RenderCommand.h"

#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "sample/SampleReader.h"
#include "tests/display/RecordingCDC.h"
#include "tests/support/FileContents.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QImage>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace qins {
namespace {

namespace fs = std::filesystem;

// Must stay above DemoFile: globals of one source file are initialised from top to bottom, and
// DemoFile is built from this string.
const std::string Samples = QINS_SAMPLES_DIR;
const std::string DemoFile = Samples + "/01-tang-quatrains.qins";

// Each test writes into a folder of its own that goes when it ends.
class RenderCommandTest : public ::testing::Test {
protected:
    // Gives only the path; nothing is created, so a test can also name a file that must not
    // appear.
    std::string Output(const std::string& name) { return (Folder / name).string(); }
    // The names in the test's folder.
    std::set<std::string> Listed() const {
        // A set, because a directory is listed in no fixed order; two listings can then be
        // compared with ==. Subfolders are named but not entered.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Must be declared before Folder, which is initialised from it; members are built in the order
    // of their declaration.
    const testkit::TempFolder Temp;
    const fs::path Folder = Temp.Path();
    int Render(const RenderOptions& options) {
        // Emptied before each run, so that a test rendering several times, as the loops below do,
        // judges each run by its own messages.
        Errors.str("");
        return RunRender(options, Errors);
    }
    std::ostringstream Errors;
};

// Stands in for the argument parser when a test calls RunRender directly. Fields not set here,
// such as the last page and the fit, keep the defaults of RenderOptions.
RenderOptions Options(const std::string& file, std::int32_t page, double scale, bool spread,
                      const std::string& output) {
    RenderOptions options;
    options.File = file;
    options.Page = page;
    options.Scale = scale;
    options.Spread = spread;
    options.Output = output;
    // The input is entered here as well as in File, since no parser fills the search paths for
    // these tests.
    options.Dataset.Search.Paths = {file};
    return options;
}

// Counts exact matches only: a pixel blended between ink and paper is not counted, so the tests
// ask for rough minimums. qRgb gives full alpha, so the pixel must be opaque to match.
int CountColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// Page 1 of the demo file: blue ink, black boxes, the one green box of its 0xFF 0xFF
// character, and the first code written in its cell where the pass puts it.
TEST_F(RenderCommandTest, DrawsTheDemoPageInItsColoursWithItsCodes) {
    const std::string png = Output("page1.png");
    ASSERT_EQ(Render(Options(DemoFile, 1, 1.5, true, png)), 0) << Errors.str();
    const QImage image(QString::fromStdString(png));
    // The page measures 1500 x 2000 at scale 1, so 1.5 gives 1500 * 1.5 = 2250 by 2000 * 1.5 =
    // 3000.
    ASSERT_EQ(image.size(), QSize(2250, 3000));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_GT(CountColour(image, qRgb(0, 0, 255)), 5000);
    EXPECT_GT(CountColour(image, qRgb(0, 0, 0)), 5000);
    // Bounded on both sides: too few pixels mean the box is missing, too many mean that green went
    // to more than the one character.
    const int green = CountColour(image, qRgb(0, 255, 0));
    EXPECT_GT(green, 50);
    EXPECT_LT(green, 400);

    // Runs the same page through the drawing pass again, with a recorder in place of the image, to
    // learn where the first code belongs. Line spacing is applied before drawing because the
    // picture above was made with Spread on; without it the positions could differ.
    auto store = std::make_unique<PageStore>();
    ASSERT_TRUE(OpenSampleFile(*store, DemoFile));
    ReleasePageLists(*store);
    ReadNextPage(*store);
    ApplyLineSpacing(*store);
    testkit::RecordingCDC dc;
    OnDraw(*store, dc);
    const auto text = std::find_if(dc.Calls.begin(), dc.Calls.end(), [](const std::string& call) {
        return call.starts_with("text");
    });
    ASSERT_NE(text, dc.Calls.end());
    int x = 0, y = 0;
    // The recorded numbers are used directly as pixels of the picture, so the recorded pass has to
    // run at the picture's scale of 1.5.
    std::sscanf(text->c_str(), "text %d %d", &x, &y);
    // Looks at a square of 24 x 24 pixels from the recorded position. A gray below 96 is asked for
    // rather than pure black, so dark blended edges count too.
    int dark = 0;
    for (int dy = 0; dy < 24; ++dy)
        for (int dx = 0; dx < 24; ++dx)
            dark += qGray(image.pixel(x + dx, y + dy)) < 96;
    EXPECT_GT(dark, 15) << "no glyph in the cell at " << x << "," << y;
}

TEST_F(RenderCommandTest, PageWithoutStrokesIsWhite) {
    fixture::Page page;
    // One line with one character that has a code but no strokes: neither a box nor the code may
    // leave a mark.
    page.lines = {{{}, {{{0xB0, 0xA1}, {}}}}};
    const std::string file = Output("no-strokes.qins");
    fixture::WriteFile(file, fixture::Encode({QINS, 54, {page}}));
    const std::string png = Output("white.png");
    ASSERT_EQ(Render(Options(file, 1, 1.0, true, png)), 0) << Errors.str();
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(1500, 2000));
    // All 3,000,000 pixels must be white, so a single stray one fails the test.
    EXPECT_EQ(CountColour(image, qRgb(255, 255, 255)), 1500 * 2000);
}

// What the reader kept of a record cut short is drawn, and the damage is reported.
TEST_F(RenderCommandTest, DamagedPageIsDrawnAndReported) {
    fixture::Page page;
    // Two strokes of two points each; the line below holds both and gives one to each of its
    // characters.
    page.strokes = {{{{100, 100}, {300, 300}}}, {{{400, 100}, {500, 300}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0xB0, 0xA2}, {1}}}}};
    std::vector<unsigned char> bytes = fixture::Encode({QINS, 54, {page}});
    bytes.resize(bytes.size() - 3); // into the last character's stroke list
    const std::string file = Output("cut-short.qins");
    fixture::WriteFile(file, bytes);
    const std::string png = Output("cut-short.png");
    // Status 1 sets this apart from 2: there is a picture, but the file it came from is damaged.
    EXPECT_EQ(Render(Options(file, 1, 1.5, true, png)), 1);
    EXPECT_NE(Errors.str().find("page 1, byte"), std::string::npos) << Errors.str();
    // Blue shows that the strokes, read before the cut, reached the picture.
    EXPECT_GT(CountColour(QImage(QString::fromStdString(png)), qRgb(0, 0, 255)), 50);
}

// The options that change the picture each change it: another page, the lines as in the
// file, another scale with the extents of that scale, and the QINL kind (ink only).
TEST_F(RenderCommandTest, PageSpacingScaleAndKindEachChangeThePicture) {
    // Uses EXPECT and not ASSERT because the lambda returns a value, and a fatal assertion works
    // only in a function returning void.
    const auto draw = [this](const RenderOptions& options) {
        EXPECT_EQ(Render(options), 0) << Errors.str();
        return QImage(QString::fromStdString(options.Output));
    };
    const QImage first = draw(Options(DemoFile, 1, 0.5, true, Output("a.png")));
    EXPECT_NE(draw(Options(DemoFile, 3, 0.5, true, Output("b.png"))), first);
    EXPECT_NE(draw(Options(DemoFile, 1, 0.5, false, Output("c.png"))), first);
    // This is the double just below 1.3. The extents are cut down, not rounded: 1500 times it is
    // just under 1950 and gives 1949, and 2000 times it is just under 2600 and gives 2599.
    EXPECT_EQ(draw(Options(DemoFile, 1, 1.2999999999999998, true, Output("d.png"))).size(),
              QSize(1949, 2599));
    const QImage inkOnly =
        draw(Options(Samples + "/04-three-characters.qinl", 1, 0.5, true, Output("e.png")));
    EXPECT_GT(CountColour(inkOnly, qRgb(0, 0, 255)), 1000);
    // Not one black pixel: the boxes and codes that are black on the QINS page must be absent
    // here.
    EXPECT_EQ(CountColour(inkOnly, qRgb(0, 0, 0)), 0);
}

TEST_F(RenderCommandTest, WritesSvgAndPdfThroughTheSamePass) {
    // The ending picks the format, and the capitals of the second name check that its case does
    // not matter.
    for (const char* name : {"page.svg", "page.PDF"}) {
        ASSERT_EQ(Render(Options(DemoFile, 1, 1.5, true, Output(name))), 0) << Errors.str();
        QFile file(QString::fromStdString(Output(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(64);
        // The character at index 5 follows "page.", so it is 's' for the SVG name and 'P' for the
        // PDF one.
        EXPECT_TRUE(name[5] == 's' ? head.contains("<?xml") : head.startsWith("%PDF")) << name;
        EXPECT_GT(file.size(), 10000) << name;
    }
}

struct FailureCase {
    const char* name;
    std::string file;
    std::int32_t page;
    const char* message;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter;
// without it the output would be a dump of the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class RenderFailureTest : public RenderCommandTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RenderFailureTest, ExitsWith2AndSaysWhy) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(Render(Options(c.file, c.page, 1.5, true, Output("failed.png"))), 2);
    // Only a part of the message is looked for, so the text around it may change without touching
    // the table.
    EXPECT_NE(Errors.str().find(c.message), std::string::npos) << Errors.str();
}

// Covers inputs that cannot be opened, named by kind whatever the case of the ending, a page past
// the end, and a file that holds no page.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFailureTest,
    ::testing::Values(
        FailureCase{"MissingQins", Samples + "/missing.qins", 1, "Cannot open the QINS file"},
        FailureCase{"MissingQinlAnyCase", Samples + "/missing.QINL", 1,
                    "Cannot open the QINL file"},
        FailureCase{"BeyondTheLastPage", DemoFile, 6, "there is no page 6: the file has 5 pages"},
        FailureCase{"FileWithoutPages", Samples + "/empty.qins", 1, "the file has no page"}));

using testkit::FileContents;

struct RefusedOutputCase {
    const char* name;
    // Makes the output in the folder, beside the input "in.qins"; returns its path.
    std::function<std::string(const fs::path& folder)> make;
    // The reason alone; the test puts the output's path and ": cannot be written: " before it.
    const char* message;
};

void PrintTo(const RefusedOutputCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedOutputTest : public RenderCommandTest,
                          public ::testing::WithParamInterface<RefusedOutputCase> {};

// An output that is the sample, under any name, or that cannot be written without opening
// something else than a file is refused before anything is read or written.
TEST_P(RefusedOutputTest, ExitsWith2AndWritesNothing) {
    const RefusedOutputCase& c = GetParam();
    const std::string input = Output("in.qins");
    // Works on a copy, so that an output wrongly accepted would overwrite the copy and not the
    // shared sample.
    fs::copy_file(DemoFile, input);
    const std::string output = c.make(Folder);
    // Taken after make has run, so the links and the FIFO it creates belong to the expected
    // listing.
    const std::set<std::string> before = Listed();
    EXPECT_EQ(Render(Options(input, 1, 1.5, true, output)), 2);
    EXPECT_NE(Errors.str().find(output + ": cannot be written: " + c.message), std::string::npos)
        << Errors.str();
    EXPECT_EQ(FileContents(input), FileContents(DemoFile));
    EXPECT_EQ(Listed(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOutputTest,
    ::testing::Values(
        RefusedOutputCase{"TheInputItself",
                          [](const fs::path& folder) { return (folder / "in.qins").string(); },
                          "is one of the input files"},
        RefusedOutputCase{"LinkToTheInput",
                          [](const fs::path& folder) {
                              // The relative target is resolved from the link's own folder, so it
                              // reaches the copied input.
                              fs::create_symlink("in.qins", folder / "link.png");
                              return (folder / "link.png").string();
                          },
                          "is one of the input files"},
        RefusedOutputCase{"HardLinkToTheInput",
                          [](const fs::path& folder) {
                              // A hard link is a second name of equal standing, with no target to
                              // resolve; only the identity of the file itself shows that it is the
                              // input.
                              fs::create_hard_link(folder / "in.qins", folder / "hard.pdf");
                              return (folder / "hard.pdf").string();
                          },
                          "is one of the input files"},
        RefusedOutputCase{"Fifo",
                          [](const fs::path& folder) {
                              std::string fifo = (folder / "pipe.png").string();
                              // Nothing reads this FIFO, so opening it for writing in the usual
                              // blocking way would hang the test.
                              EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                              return fifo;
                          },
                          "is not a regular file"},
        RefusedOutputCase{"Device", [](const fs::path&) { return std::string("/dev/full"); },
                          "is not a regular file"},
        RefusedOutputCase{"Folder", [](const fs::path& folder) { return folder.string(); },
                          "is not a regular file"},
        RefusedOutputCase{"LinkToNothing",
                          [](const fs::path& folder) {
                              fs::create_symlink("gone.png", folder / "dangling.png");
                              return (folder / "dangling.png").string();
                          },
                          "is a link to nothing"},
        RefusedOutputCase{
            "MissingFolder",
            [](const fs::path& folder) { return (folder / "no" / "page.svg").string(); },
            "No such file or directory"}));

// A file system that takes no more: the writes fail (as on a full disk), the output keeps
// what it held and nothing is left beside it.
TEST_F(RenderCommandTest, WriteFailureKeepsTheOldOutputAndLeavesNothing) {
    for (const char* name : {"page.png", "page.svg", "page.pdf"}) {
        const std::string output = Output(name);
        // The temporary stream is closed at the end of the statement, so "old" is on disk before
        // the limit is set.
        std::ofstream(output) << "old";
        const std::set<std::string> before = Listed();
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ kills the process that passes the limit. When ignored, the write
        // fails with EFBIG instead, whose text is the "File too large" expected below.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered; the hard one stays, so the old value can be set again
        // without privileges.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        // The status is kept and checked later, because the limit holds for the whole process and
        // must be lifted before anything else, such as a test log, is written.
        const int status = Render(Options(DemoFile, 1, 1.5, true, output));
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(status, 2) << name;
        EXPECT_NE(Errors.str().find(output + ": cannot be written: File too large"),
                  std::string::npos)
            << Errors.str();
        EXPECT_EQ(FileContents(output), "old") << name;
        EXPECT_EQ(Listed(), before) << name;
    }
}

// Through a link to another file the file is replaced and the link stays.
TEST_F(RenderCommandTest, WritesThroughALinkToTheFileItNames) {
    std::ofstream(Output("target.png")) << "old";
    fs::create_symlink("target.png", Folder / "link.png");
    ASSERT_EQ(Render(Options(DemoFile, 1, 0.5, true, Output("link.png"))), 0) << Errors.str();
    EXPECT_TRUE(fs::is_symlink(Folder / "link.png"));
    // Read under the target's own name: 750 x 1000 is the page at 0.5, so "old" has been replaced
    // there.
    EXPECT_EQ(QImage(QString::fromStdString(Output("target.png"))).size(), QSize(750, 1000));
    EXPECT_EQ(Listed(), (std::set<std::string>{"link.png", "target.png"}));
}

// An image too large to make is said once, with what to do about it.
TEST_F(RenderCommandTest, TooLargeAnImageIsOneClearMessage) {
    const std::string output = Output("big.png");
    // 1500 * 10 by 2000 * 10 makes 300,000,000 pixels, above the limit of 268,435,456.
    EXPECT_EQ(Render(Options(DemoFile, 1, 10, true, output)), 2);
    // The whole text is compared, so a second message or a repeated one fails.
    EXPECT_EQ(Errors.str(), output + ": cannot be written: an image of 15000 x 20000 pixels is "
                                     "too large (at most 268435456); take a smaller --scale\n");
    EXPECT_TRUE(Listed().empty());
}

TEST(RenderArgumentsTest, TakesTheOptionsInAnyOrderAndRefusesWhatMakesNoSense) {
    std::string problem;
    const auto options = ParseRenderArguments(
        {"--scale", "2.25", "f.qinl", "--spacing", "normal", "-o", "out.svg", "--page", "3"},
        problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->File, "f.qinl");
    EXPECT_EQ(options->Page, 3);
    // Exact comparison works because 2.25 has an exact binary form.
    EXPECT_EQ(options->Scale, 2.25);
    EXPECT_FALSE(options->Spread);
    EXPECT_EQ(options->Output, "out.svg");

    const auto defaults = ParseRenderArguments({"f.qins", "-o", "out.png"}, problem);
    ASSERT_TRUE(defaults) << problem;
    EXPECT_EQ(defaults->Page, 1);
    EXPECT_EQ(defaults->Scale, 1.5);
    EXPECT_TRUE(defaults->Spread);

    // In order: no output, no input, page numbers below 1 or with trailing letters, scales of zero
    // or infinity, an unknown spacing, an option without its value, bad page ranges, a fit without
    // a height or with a width of 8, and a fit together with a scale.
    const std::vector<std::vector<std::string>> refused = {
        {"f.qins"},
        {"-o", "out.png"},
        {"f.qins", "-o", "out.png", "--page", "0"},
        {"f.qins", "-o", "out.png", "--page", "2x"},
        {"f.qins", "-o", "out.png", "--scale", "0"},
        {"f.qins", "-o", "out.png", "--scale", "inf"},
        {"f.qins", "-o", "out.png", "--spacing", "wide"},
        {"f.qins", "-o", "out.png", "--page"},
        {"f.qins", "-o", "out.png", "--pages", "3-2"},
        {"f.qins", "-o", "out.png", "--pages", "0"},
        {"f.qins", "-o", "out.png", "--pages", "some"},
        {"f.qins", "-o", "out.png", "--fit", "300"},
        {"f.qins", "-o", "out.png", "--fit", "8x100"},
        {"f.qins", "-o", "out.png", "--fit", "300x400", "--scale", "2"}};
    for (const auto& args : refused)
        EXPECT_FALSE(ParseRenderArguments(args, problem)) << args.back();
}

// Several files (told apart when run, see the batch tests), page ranges and thumbnails.
TEST(RenderArgumentsTest, TakesPathsPagesAndFit) {
    // A lastPage of 0 stands for a single page: "4" and "3-3" both give it, while "2-5" gives 2
    // and 5, and "all" starts at 1 with AllPages as its end.
    const struct {
        std::vector<std::string> args;
        std::int32_t page, lastPage, fitWidth, fitHeight;
        std::size_t paths;
    } cases[] = {
        {{"f.qins", "g.qins", "-o", "{name}.png"}, 1, 0, 0, 0, 2},
        {{"dir", "-r", "-j", "2", "--pages", "all", "-o", "{name}-{page}.png"},
         1,
         AllPages,
         0,
         0,
         1},
        {{"f.qins", "--pages", "2-5", "-o", "{page}.png"}, 2, 5, 0, 0, 1},
        {{"f.qins", "--pages", "4", "-o", "p.png"}, 4, 0, 0, 0, 1},
        {{"f.qins", "--pages", "3-3", "-o", "p.png"}, 3, 0, 0, 0, 1},
        {{"f.qins", "--fit", "300x400", "-o", "t.png"}, 1, 0, 300, 400, 1},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto options = ParseRenderArguments(c.args, problem);
        ASSERT_TRUE(options) << problem;
        // The third argument labels a failure, so every row needs at least three.
        EXPECT_EQ(options->Page, c.page) << c.args[2];
        EXPECT_EQ(options->LastPage, c.lastPage) << c.args[2];
        EXPECT_EQ(options->FitWidth, c.fitWidth);
        EXPECT_EQ(options->FitHeight, c.fitHeight);
        EXPECT_EQ(options->Dataset.Search.Paths.size(), c.paths);
    }
}

} // namespace
} // namespace qins
