#include "display/qt/QtCDC.h"

#include "display/qt/DecodedCode.h"
#include "display/qt/ImageCDC.h"
#include "display/qt/LabelCells.h"

#include <QImage>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>

namespace qins {
namespace {

constexpr CPen Blue{0x00FF0000};
constexpr QRgb White = 0xFFFFFFFF;
using PixelSet = std::set<std::pair<int, int>>;

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

PixelSet PixelsOf(const QImage& image, QRgb colour) {
    PixelSet pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                pixels.emplace(x, y);
    return pixels;
}

struct SegmentCase {
    int x0, y0, x1, y1;
    PixelSet blue;
};

class QtCDCLineTest : public ::testing::TestWithParam<SegmentCase> {};

// The line rule on a real image: the start pixel set, the end pixel not, in the exact
// colour, no pixel shaded; and the painter's translation (the scroll offset) is kept.
TEST_P(QtCDCLineTest, DrawsUpToButNotIncludingTheEndPoint) {
    const SegmentCase& c = GetParam();
    QImage image = WhiteImage(12, 12);
    {
        QPainter painter(&image);
        painter.translate(1, 2);
        QtCDC dc(painter);
        dc.SelectObject(&Blue);
        dc.MoveTo(c.x0 - 1, c.y0 - 2);
        dc.LineTo(c.x1 - 1, c.y1 - 2);
    }
    EXPECT_EQ(PixelsOf(image, qRgb(0, 0, 255)), c.blue);
    EXPECT_EQ(PixelsOf(image, qRgb(0, 0, 255)).size() + PixelsOf(image, White).size(), 144u);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, QtCDCLineTest,
    ::testing::Values(SegmentCase{1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
                      SegmentCase{5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
                      SegmentCase{3, 6, 3, 3, {{3, 6}, {3, 5}, {3, 4}}},
                      SegmentCase{8, 2, 5, 5, {{8, 2}, {7, 3}, {6, 4}}},
                      SegmentCase{4, 4, 4, 4, {}}));

// A closed outline drawn segment by segment sets every corner, each segment leaving its end
// to the next.
TEST(QtCDCTest, ClosedOutlineHasAllFourCorners) {
    QImage image = WhiteImage(8, 8);
    {
        QPainter painter(&image);
        QtCDC dc(painter);
        const CPen green{0x0000FF00};
        dc.SelectObject(&green);
        const QPoint corners[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}};
        for (int k = 1; k < 5; ++k) {
            dc.MoveTo(corners[k - 1].x(), corners[k - 1].y());
            dc.LineTo(corners[k].x(), corners[k].y());
        }
    }
    const PixelSet green = PixelsOf(image, qRgb(0, 255, 0));
    EXPECT_EQ(green.size(), 14u);
    for (const auto& corner : {std::pair{1, 1}, {5, 1}, {5, 4}, {1, 4}})
        EXPECT_TRUE(green.contains(corner)) << corner.first << "," << corner.second;
}

// The label cell: opaque white, exactly the font's height tall, its top-left at the point,
// with black glyph pixels in it; a code whose first byte is 0 writes nothing.
TEST(QtCDCTest, WritesTheCodeBlackOnAnOpaqueCellOfTheFontsHeight) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    {
        QPainter painter(&image);
        QtCDC dc(painter);
        const CFont font{24, "Arial"};
        dc.SelectObject(&font);
        const unsigned char code[] = {0xB0, 0xA1, 0};
        dc.TextOut(10, 20, code, 2);
        const unsigned char none[] = {0, 0x41, 0};
        dc.TextOut(50, 5, none, 0);
    }
    int top = 60, bottom = -1, left = 80, dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(0, 0, 255))
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            dark += qGray(pixel) < 64 && qBlue(pixel) < 64;
        }
    EXPECT_EQ(top, 20);
    EXPECT_EQ(bottom, 20 + 24 - 1);
    EXPECT_EQ(left, 10);
    EXPECT_GT(dark, 20);
}

// The kept label cells stay within their bytes however many faces draw (one per zoom step),
// and are kept across faces up to that bound; once it is reached, the older cells make room
// for the new ones and the rest stay kept.
TEST(ImageCDCTest, KeptLabelCellsStayWithinTheirBytes) {
    LabelCells::Forget();
    QImage image = WhiteImage(1200, LabelCells::MaxCellHeight);
    QPainter painter(&image);
    ImageCDC dc(image, painter, QPoint(0, 0));
    std::size_t most = 0;
    for (int height = 1; height <= LabelCells::MaxCellHeight; ++height) {
        const CFont font{height, "Arial"};
        dc.SelectObject(&font);
        for (const unsigned char second :
             std::initializer_list<unsigned char>{0xA1, 0xA2, 0xA3, 0xA4}) {
            const unsigned char code[] = {0xB0, second, 0};
            dc.TextOut(0, 0, code, 2);
            ASSERT_LE(LabelCells::KeptBytes(), LabelCells::MaxBytes) << height;
            if (most > LabelCells::MaxBytes / 2) {
                ASSERT_GT(LabelCells::KeptBytes(), LabelCells::MaxBytes / 2) << height;
            }
            most = std::max(most, LabelCells::KeptBytes());
        }
    }
    EXPECT_GT(most, LabelCells::MaxBytes / 2);
}

// A label far outside the image is passed over before it is decoded, so it keeps no cell.
TEST(ImageCDCTest, FarLabelKeepsNoCell) {
    LabelCells::Forget();
    QImage image = WhiteImage(100, 100);
    QPainter painter(&image);
    ImageCDC dc(image, painter, QPoint(0, 0));
    const CFont font{24, "Arial"};
    dc.SelectObject(&font);
    const unsigned char code[] = {0xB0, 0xA1, 0};
    for (const QPoint far : {QPoint(5000, 10), QPoint(-5000, 10), QPoint(10, 5000)})
        dc.TextOut(far.x(), far.y(), code, 2);
    EXPECT_EQ(LabelCells::KeptBytes(), 0u);
    dc.TextOut(10, 10, code, 2);
    EXPECT_GT(LabelCells::KeptBytes(), 0u);
}

TEST(CodeTextTest, DecodesGb18030AndMarksWhatDoesNotDecode) {
    const struct {
        unsigned char bytes[2];
        int count;
        QString text;
    } cases[] = {
        {{0xB0, 0xA1}, 2, QString(QChar(0x554A))}, // a GB2312 code
        {{0xA3, 0xAC}, 2, QString(QChar(0xFF0C))}, // full-width comma
        {{0x41, 0x00}, 1, "A"},                    // one byte
        {{0xFF, 0xFF}, 2, "\uFFFD\uFFFD"},         // the marked code
        {{0x80, 0x41}, 2, "\uFFFDA"},              // a stray byte, then ASCII
        {{0x81, 0x30}, 2, "\uFFFD0"},              // a four-byte sequence cut short
        {{0xB0, 0x00}, 1, "\uFFFD"},               // a lead byte alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeCodeBytes(c.bytes, c.count), c.text) << c.bytes[0] << " " << c.bytes[1];
}

} // namespace
} // namespace qins
