// The palette canvas against the window's own drawing onto an image: the same page, pixel for
// pixel, the labels' greys within one level.
#include "browse/PageRead.h"
#include "display/Zoom.h"
#include "display/qt/PageDrawing.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/common/PageRender.h"
#include "tools/draw/RenderCommand.h"

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qins {
namespace {

namespace fs = std::filesystem;

struct PaletteCase {
    // Becomes part of the test's name, so it has to be unique among the cases.
    std::string name;
    std::string file; // empty: the fixture page of codes no font has a glyph for
    std::int32_t page;
    double scale;
};

// GoogleTest finds this by the argument's namespace and shows the name in its messages instead of
// a dump of the object's bytes.
void PrintTo(const PaletteCase& c, std::ostream* out) {
    *out << c.name;
}

// Codes that decode to characters of the user-defined area, which no installed font draws,
// beside codes that do not decode (written in hex) and one that draws.
fixture::Page GlyphlessPage() {
    fixture::Page page = fixture::MakePage({2, 6, 12, 600});
    const unsigned char codes[][2] = {{0xAA, 0xA1}, {0xAB, 0xA2}, {0xFE, 0xFE},
                                      {0xFF, 0xFE}, {0xB0, 0xA1}, {0x81, 0x30}};
    for (fixture::Line& line : page.lines)
        for (std::size_t c = 0; c < line.chars.size(); ++c) {
            // The six codes repeat along a line and start afresh on the next: character 4 gets B0
            // A1, the one that draws, and character 6 gets AA A1 again. Only the codes change; the
            // strokes stay as MakePage made them.
            line.chars[c].code[0] = codes[c % 6][0];
            line.chars[c].code[1] = codes[c % 6][1];
        }
    return page;
}

class PaletteRenderTest : public ::testing::TestWithParam<PaletteCase> {
protected:
    // GoogleTest constructs the fixture anew for each parameter, and this folder with it.
    const testkit::TempFolder Temp;
};

// Draws the page twice, through RunRender into a PNG that is read back and through DrawPage onto
// an image in memory, then compares the two pixel by pixel.
TEST_P(PaletteRenderTest, IsTheWindowsDrawingWithinOneGreyLevel) {
    const PaletteCase& c = GetParam();
    RenderOptions options;
    options.File = c.file.empty() ? Temp.PathOf("glyphless.qins") : c.file;
    if (c.file.empty())
        fixture::WriteFile(options.File, fixture::Encode({QINS, 54, {GlyphlessPage()}}));
    options.Page = c.page;
    options.Scale = c.scale;
    options.Output = Temp.PathOf("page.png");
    options.Dataset.Search.Paths = {options.File};
    std::ostringstream errors;
    ASSERT_EQ(RunRender(options, errors), 0) << errors.str();
    std::ifstream file(options.Output, std::ios::binary);
    // Just long enough to reach the colour type in a PNG's header: 8 bytes of signature, 8 of
    // chunk length and name, 8 of width and height, the bit depth at 24 and the colour type at 25,
    // where 3 means a palette. A shorter file leaves the zero there and fails.
    char head[26] = {};
    file.read(head, sizeof head);
    EXPECT_EQ(head[25], 3) << "not a palette PNG";
    // Scan lines of a palette image hold indexes; the comparison below needs 32-bit colours.
    const QImage rendered =
        QImage(QString::fromStdString(options.Output)).convertToFormat(QImage::Format_RGB32);

    const auto store = ReadPageToRender(options, ReadPage, errors);
    ASSERT_TRUE(store);
    const ScrollSizes size = ScrollExtents(c.scale);
    QImage window(size.Width, size.Height, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    window.fill(Qt::white);
    {
        // The inner scope ends the painting before the pixels are read.
        QPainter painter(&window);
        DrawPage(painter, *store);
    }
    // The loops below index both images by the window's size, so a mismatch has to stop the test.
    ASSERT_EQ(rendered.size(), window.size());
    // Pixels off by one level must stay under a hundredth of the picture: at 800 by 600, at most
    // 4799.
    int differing = 0;
    for (int y = 0; y < window.height(); ++y) {
        const auto* drawn = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        const auto* expected = reinterpret_cast<const QRgb*>(window.constScanLine(y));
        for (int x = 0; x < window.width(); ++x) {
            if (drawn[x] == expected[x])
                continue;
            // Coloured pixels such as ink must match exactly; the tolerance is for pixels that are
            // grey in both images. Grey 128 against 129 passes, 128 against 130 does not.
            const bool greys = qRed(expected[x]) == qGreen(expected[x]) &&
                               qGreen(expected[x]) == qBlue(expected[x]) &&
                               qRed(drawn[x]) == qGreen(drawn[x]) &&
                               qGreen(drawn[x]) == qBlue(drawn[x]);
            ASSERT_TRUE(greys && std::abs(qGray(drawn[x]) - qGray(expected[x])) <= 1)
                << "at " << x << "," << y << ": " << std::hex << drawn[x] << " for " << expected[x];
            ++differing;
        }
    }
    // Only the two grey levels the palette merges differ.
    EXPECT_LT(differing, window.width() * window.height() / 100);
}

std::vector<PaletteCase> Cases() {
    std::vector<PaletteCase> cases;
    const std::string samples = QINS_SAMPLES_DIR;
    for (const char* name :
         {"01-tang-quatrains.qins", "03-thousand-characters.qins", "05-song-lyrics.qinl"})
        cases.push_back({fs::path(name).stem().string(), samples + "/" + name, 2, 1.5});
    const std::string demo = samples + "/02-analects.qins";
    cases.push_back({"Scale0_7", demo, 1, 0.7});
    cases.push_back({"Scale3", demo, 1, 3.0});
    cases.push_back({"Scale0_2", demo, 1, 0.2});
    cases.push_back({"GlyphlessCodes", "", 1, 1.5});
    // GoogleTest takes only letters, digits and underscores in a test name, so 01-tang-quatrains
    // becomes 01_tang_quatrains. The cast keeps isalnum defined for bytes that are negative as
    // char.
    for (PaletteCase& c : cases)
        for (char& letter : c.name)
            if (!std::isalnum(static_cast<unsigned char>(letter)))
                letter = '_';
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, PaletteRenderTest, ::testing::ValuesIn(Cases()),
                         [](const auto& each) { return each.param.name; });

} // namespace
} // namespace qins
