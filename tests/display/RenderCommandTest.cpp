/*
 * Runs the render command from its options to the picture on disk and checks the exit code, the
 * messages and the pixels. Sample files or files encoded on the spot go through RunRender into a
 * temporary folder, and the result is loaded back as an image or read as raw bytes. The exit code
 * has three values here: 0 for a clean render, 1 for a damaged page that is still drawn, and 2
 * when there is nothing to draw. The last test covers the argument parser alone, without
 * rendering.
 */
#include "tools/qinstool/RenderCommand.h"

#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "sample/SampleReader.h"
#include "tests/display/RecordingCDC.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sstream>

namespace qins {
namespace {

const std::string Samples = QINS_SAMPLES_DIR;
// Built from Samples, so it has to stay below it: objects at namespace scope in one source file
// are initialised in the order they are written.
const std::string DemoFile = Samples + "/01-tang-quatrains.qins";

class RenderCommandTest : public ::testing::Test {
protected:
    std::string Output(const std::string& name) { return Folder.PathOf(name); }
    int Render(RenderOptions options) {
        // Emptied before each run, so that after several renders the messages belong to the last
        // one.
        Errors.str("");
        return RunRender(options, Errors);
    }
    std::ostringstream Errors;
    testkit::TempFolder Folder;
};

// Counts exact matches only, so a pixel blended at the edge of a line is not included. An image
// that failed to load has no width or height and gives 0.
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
    ASSERT_EQ(Render({DemoFile, 1, 1.5, true, png}), 0) << Errors.str();
    const QImage image(QString::fromStdString(png));
    // The picture is 1500 by 2000 at scale 1, here times 1.5.
    ASSERT_EQ(image.size(), QSize(2250, 3000));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_GT(CountColour(image, qRgb(0, 0, 255)), 5000);
    EXPECT_GT(CountColour(image, qRgb(0, 0, 0)), 5000);
    // The upper bound matters as much as the lower one: if the green pen stayed selected for the
    // boxes that follow, the count would grow.
    const int green = CountColour(image, qRgb(0, 255, 0));
    EXPECT_GT(green, 50);
    EXPECT_LT(green, 400);

    // The same page is drawn again into a recorder to learn where the first code goes. The steps
    // have to match the render above: the lines are spread, and ViewScale is left at its starting
    // value, which must be 1.5 for the recorded position to fit this image.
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
    std::sscanf(text->c_str(), "text %d %d", &x, &y);
    int dark = 0;
    // The square starts at the text position and is as wide and high as the font at this scale, 16
    // * 1.5 = 24.
    for (int dy = 0; dy < 24; ++dy)
        for (int dx = 0; dx < 24; ++dx)
            dark += qGray(image.pixel(x + dx, y + dy)) < 96;
    EXPECT_GT(dark, 15) << "no glyph in the cell at " << x << "," << y;
}

TEST_F(RenderCommandTest, PageWithoutStrokesIsWhite) {
    fixture::Page page;
    page.lines = {{{}, {{{0xB0, 0xA1}, {}}}}};
    const std::string file = Output("no-strokes.qins");
    fixture::WriteFile(file, fixture::Encode({QINS, 54, {page}}));
    const std::string png = Output("white.png");
    ASSERT_EQ(Render({file, 1, 1.0, true, png}), 0) << Errors.str();
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(1500, 2000));
    // OnDraw makes no calls for such a page, so the white must come from the background; all
    // 3,000,000 pixels are checked.
    EXPECT_EQ(CountColour(image, qRgb(255, 255, 255)), 1500 * 2000);
}

// What the reader kept of a record cut short is drawn, and the damage is reported.
TEST_F(RenderCommandTest, DamagedPageIsDrawnAndReported) {
    fixture::Page page;
    page.strokes = {{{{100, 100}, {300, 300}}}, {{{400, 100}, {500, 300}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0xB0, 0xA2}, {1}}}}};
    std::vector<unsigned char> bytes = fixture::Encode({QINS, 54, {page}});
    bytes.resize(bytes.size() - 3); // into the last character's stroke list
    const std::string file = Output("cut-short.qins");
    fixture::WriteFile(file, bytes);
    const std::string png = Output("cut-short.png");
    // Unlike 2, this code comes with a picture, which the last check of this test loads.
    EXPECT_EQ(Render({file, 1, 1.5, true, png}), 1);
    EXPECT_NE(Errors.str().find("page 1, byte"), std::string::npos) << Errors.str();
    EXPECT_GT(CountColour(QImage(QString::fromStdString(png)), qRgb(0, 0, 255)), 50);
}

// The options that change the picture each change it: another page, the lines as in the
// file, another scale with the extents of that scale, and the QINL kind (ink only).
TEST_F(RenderCommandTest, PageSpacingScaleAndKindEachChangeThePicture) {
    // The exit code is checked on each call because a picture that could not be loaded would also
    // differ from the first one and satisfy EXPECT_NE.
    const auto draw = [this](const RenderOptions& options) {
        EXPECT_EQ(Render(options), 0) << Errors.str();
        return QImage(QString::fromStdString(options.Output));
    };
    const QImage first = draw({DemoFile, 1, 0.5, true, Output("a.png")});
    EXPECT_NE(draw({DemoFile, 3, 0.5, true, Output("b.png")}), first);
    EXPECT_NE(draw({DemoFile, 1, 0.5, false, Output("c.png")}), first);
    // The extents are cut, not rounded: 1500 times this scale is just under 1950 and gives 1949.
    EXPECT_EQ(draw({DemoFile, 1, 1.2999999999999998, true, Output("d.png")}).size(),
              QSize(1949, 2599));
    const QImage inkOnly =
        draw({Samples + "/04-three-characters.qinl", 1, 0.5, true, Output("e.png")});
    EXPECT_GT(CountColour(inkOnly, qRgb(0, 0, 255)), 1000);
    // Black is the colour of both the boxes and the codes, so a count of zero rules out both.
    EXPECT_EQ(CountColour(inkOnly, qRgb(0, 0, 0)), 0);
}

TEST_F(RenderCommandTest, WritesSvgAndPdfThroughTheSamePass) {
    // The extension chooses the format whatever its case, hence the capitals in the second name.
    // In the check below, name[5] is the first letter after "page.".
    for (const char* name : {"page.svg", "page.PDF"}) {
        ASSERT_EQ(Render({DemoFile, 1, 1.5, true, Output(name)}), 0) << Errors.str();
        QFile file(QString::fromStdString(Output(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(64);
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

// GoogleTest finds this by the type of its argument and prints the name of the case. The
// instantiation below gives no name generator, so the tests are only numbered and this text tells
// them apart.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from RenderCommandTest.
class RenderFailureTest : public RenderCommandTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RenderFailureTest, ExitsWith2AndSaysWhy) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(Render({c.file, c.page, 1.5, true, Output("failed.png")}), 2);
    EXPECT_NE(Errors.str().find(c.message), std::string::npos) << Errors.str();
}

// The message names the kind that the extension stands for, in capitals or not. A file without
// pages has its own message, even though page 1 is beyond its end too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFailureTest,
    ::testing::Values(
        FailureCase{"MissingQins", Samples + "/missing.qins", 1, "Cannot open the QINS file"},
        FailureCase{"MissingQinlAnyCase", Samples + "/missing.QINL", 1,
                    "Cannot open the QINL file"},
        FailureCase{"BeyondTheLastPage", DemoFile, 6, "there is no page 6: the file has 5 pages"},
        FailureCase{"FileWithoutPages", Samples + "/empty.qins", 1, "the file has no page"}));

TEST(RenderArgumentsTest, TakesTheOptionsInAnyOrderAndRefusesWhatMakesNoSense) {
    std::string problem;
    const auto options = ParseRenderArguments(
        {"--scale", "2.25", "f.qinl", "--spacing", "normal", "-o", "out.svg", "--page", "3"},
        problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->File, "f.qinl");
    EXPECT_EQ(options->Page, 3);
    EXPECT_EQ(options->Scale, 2.25);
    EXPECT_FALSE(options->Spread);
    EXPECT_EQ(options->Output, "out.svg");

    const auto defaults = ParseRenderArguments({"f.qins", "-o", "out.png"}, problem);
    ASSERT_TRUE(defaults) << problem;
    EXPECT_EQ(defaults->Page, 1);
    EXPECT_EQ(defaults->Scale, 1.5);
    EXPECT_TRUE(defaults->Spread);

    // In order: no output, no input, a page below 1, trailing letters after a number, a scale of
    // zero, an infinite scale, an unknown spacing, two inputs, and an option without its value.
    const std::vector<std::vector<std::string>> refused = {
        {"f.qins"},
        {"-o", "out.png"},
        {"f.qins", "-o", "out.png", "--page", "0"},
        {"f.qins", "-o", "out.png", "--page", "2x"},
        {"f.qins", "-o", "out.png", "--scale", "0"},
        {"f.qins", "-o", "out.png", "--scale", "inf"},
        {"f.qins", "-o", "out.png", "--spacing", "wide"},
        {"f.qins", "g.qins", "-o", "out.png"},
        {"f.qins", "-o", "out.png", "--page"}};
    for (const auto& args : refused)
        EXPECT_FALSE(ParseRenderArguments(args, problem)) << args.back();
}

} // namespace
} // namespace qins
