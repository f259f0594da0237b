/*
 * Writes images as PNG files and reads them back to compare pixels, colour type and bytes. The
 * writer takes either 32-bit pixels, where the number of colours decides between a palette and
 * RGB, or ready indexes with their palette. It writes into an OutputFile, which is opened first
 * and committed before the file is read. One writer serves several images in turn, so nothing may
 * carry over from one to the next.
 */
#include "output/PngWriter.h"

#include "display/Zoom.h"
#include "display/qt/PageDrawing.h"
#include "tests/display/ReadPage.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"

#include <QImage>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace qins {
namespace {

// Draws a page at scale 1.5. The view scale and the scroll extents have to use the same factor for
// the image to fit the page, and the fill is needed because a new QImage holds undefined pixels.
QImage DrawnPage(const fixture::PageShape& shape, std::int32_t kind) {
    auto store = testkit::ReadFirstPage(fixture::MakePage(shape), kind);
    store->ViewScale = 1.5;
    const ScrollSizes size = ScrollExtents(1.5);
    QImage image(size.Width, size.Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(painter, *store);
    return image;
}

// An image of exactly the given number of colours, each in a run of its own.
QImage Colours(int count, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixels are numbered row by row and take their number modulo count, so all colours
            // occur once the image has at least count pixels: 257 colours fit in the first row of
            // 300.
            const int colour = (y * width + x) % count;
            // The low byte goes to red and the rest to green, which keeps the colours distinct
            // past 255: 255 gives (255, 0, 200) and 256 gives (0, 1, 200).
            image.setPixel(x, y, qRgb(colour & 0xff, colour >> 8, 200));
        }
    return image;
}

struct PngCase {
    const char* name;
    std::function<QImage()> image;
    int colourType; // 3: with a palette, 2: RGB
};

// GoogleTest finds this by its name and uses it to show a parameter, which it would otherwise
// print as raw bytes.
void PrintTo(const PngCase& c, std::ostream* out) {
    *out << c.name;
}

class PngWriterTest : public ::testing::TestWithParam<PngCase> {};

// Read back by Qt's own PNG reader, every pixel is the drawn one.
TEST_P(PngWriterTest, DecodesToTheSamePixels) {
    const PngCase& c = GetParam();
    const QImage image = c.image();
    const testkit::TempFolder folder;
    const std::string path = folder.PathOf("out.png");
    OutputFile out;
    PngWriter png;
    ASSERT_TRUE(out.Open(path)) << out.Problem();
    // Twice through one writer, as a worker writes its pages, with another image between: the
    // same image, the same bytes.
    std::string first;
    // Round 0 keeps the file's bytes, opens the output again and writes another image; round 1 has
    // to produce the same bytes.
    for (int round = 0; round < 2; ++round) {
        // The stride is counted in pixels, hence the division by the four bytes of an RGB32 pixel.
        ASSERT_TRUE(png.Write({reinterpret_cast<const std::uint32_t*>(image.constBits()),
                               image.bytesPerLine() / 4, image.width(), image.height()},
                              out));
        ASSERT_TRUE(out.Commit()) << out.Problem();
        std::ifstream file(path, std::ios::binary);
        char head[26] = {};
        file.read(head, sizeof head);
        // The colour type is byte 25: 8 bytes of signature, 8 of chunk length and type, 8 of width
        // and height, then the bit depth at 24.
        EXPECT_EQ(head[25], c.colourType);
        const QImage decoded(QString::fromStdString(path), "PNG");
        ASSERT_FALSE(decoded.isNull());
        // A palette file may be decoded to an indexed format, so both sides are brought to RGB32
        // before they are compared.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
        std::ifstream whole(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(whole), {}};
        if (round == 0) {
            first = bytes;
            ASSERT_TRUE(out.Open(path)) << out.Problem();
            // Another image between, as the next page of a worker.
            const QImage other = image.mirrored(true, true);
            OutputFile between;
            ASSERT_TRUE(between.Open(folder.PathOf("between.png")));
            // The mirrored image has the same size and colours but meets them in another order, so
            // a palette left over from it could change the bytes of round 1.
            ASSERT_TRUE(png.Write({reinterpret_cast<const std::uint32_t*>(other.constBits()),
                                   other.bytesPerLine() / 4, other.width(), other.height()},
                                  between));
            ASSERT_TRUE(between.Commit());
        } else {
            EXPECT_EQ(bytes, first);
        }
    }
}

// A PNG palette holds at most 256 entries, so 256 and 257 colours lie on either side of the switch
// to RGB. A row of WideRows takes 120000 bytes as RGB; TallImage has 70000 very short rows
// instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngWriterTest,
    ::testing::Values(PngCase{"QinlPage", [] { return DrawnPage(fixture::TypicalPage, QINL); }, 3},
                      PngCase{"QinsPage", [] { return DrawnPage(fixture::TypicalPage, QINS); }, 2},
                      PngCase{"Colours256", [] { return Colours(256, 300, 200); }, 3},
                      PngCase{"Colours257", [] { return Colours(257, 300, 200); }, 2},
                      PngCase{"OnePixel", [] { return Colours(1, 1, 1); }, 3},
                      PngCase{"AllWhite",
                              [] {
                                  QImage white(50, 20, QImage::Format_RGB32);
                                  white.fill(Qt::white);
                                  return white;
                              },
                              3},
                      // Rows longer than a compressor step, and many steps.
                      PngCase{"WideRows", [] { return Colours(300, 40000, 3); }, 2},
                      PngCase{"TallImage", [] { return Colours(2, 3, 70000); }, 3}));

// Indexes written as they are, with their palette: the decoded pixels are the palette's
// colours, and the file is a palette PNG of every colour given.
TEST(IndexedPngTest, DecodesToThePaletteColours) {
    const std::vector<std::uint32_t> palette{0xffffffu, 0x0000ffu, 0x00ff00u, 0x808080u};
    // The stride is two more than the width, so each row ends in two bytes of 0xee, an index far
    // beyond the four palette entries.
    constexpr int Width = 7, Height = 5, Stride = 9;
    std::vector<std::uint8_t> pixels(Stride * Height, 0xee); // past each row: never read
    // Each row starts one index later than the row above and uses all four; pixel (6, 4) has index
    // 10 % 4 = 2, which is 0x00ff00.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            pixels[static_cast<std::size_t>(y * Stride + x)] =
                static_cast<std::uint8_t>((x + y) % 4);
    const testkit::TempFolder folder;
    const std::string path = folder.PathOf("indexed.png");
    OutputFile out;
    PngWriter png;
    ASSERT_TRUE(out.Open(path));
    ASSERT_TRUE(png.Write(
        IndexedRows{pixels.data(), Stride, Width, Height, palette.data(), palette.size()}, out));
    ASSERT_TRUE(out.Commit()) << out.Problem();
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // Guards the read of byte 25, the colour type.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 3);
    EXPECT_NE(bytes.find("PLTE"), std::string::npos);
    const QImage decoded(QString::fromStdString(path), "PNG");
    ASSERT_EQ(decoded.size(), QSize(Width, Height));
    // pixel() returns an opaque alpha in the top byte, which the palette entries lack, so it is
    // masked off.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            EXPECT_EQ(decoded.pixel(x, y) & 0xffffffu,
                      palette[static_cast<std::size_t>((x + y) % 4)])
                << x << "," << y;
}

} // namespace
} // namespace qins
