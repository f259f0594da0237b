#include "platform/qt/PageDrawing.h"

#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "platform/qt/QtCDC.h"
#include "sample/SampleReader.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace qins {
namespace {

// Page 1 of the first demo file, spread as after a read, at a scale that is not a whole one.
std::unique_ptr<PageStore> DemoPage(double scale) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINS;
    EXPECT_TRUE(OpenSampleFile(*store, QINS_SAMPLES_DIR "/01-tang-quatrains.qins"));
    ReleasePageLists(*store);
    ReadNextPage(*store);
    ApplyLineSpacing(*store);
    store->ViewScale = scale;
    return store;
}

QImage WhiteImage(QImage::Format format = QImage::Format_RGB32) {
    QImage image(900, 500, format);
    image.fill(Qt::white);
    return image;
}

// The pass through QtCDC, a painter call per segment and label, as printing draws it.
QImage ThroughQtCDC(PageStore& store, QPoint scroll) {
    QImage image = WhiteImage();
    QPainter painter(&image);
    painter.translate(-scroll);
    QtCDC dc(painter);
    OnDraw(store, dc);
    return image;
}

// The pixels where two images of one size differ, with the first of them, for the message.
std::string Differences(const QImage& a, const QImage& b) {
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels, the first at " + std::to_string(first.x()) + "," +
           std::to_string(first.y()) + ": " + std::to_string(a.pixel(first)) + " against " +
           std::to_string(b.pixel(first));
}

// Every way DrawPage writes pixels gives the pixels of the drawing context on a painter: in
// place on a 32-bit image, and through a layer for other images and clipped painters.
TEST(PageDrawingTest, FastPathsDrawTheSamePixelsAsTheDrawingContext) {
    for (const double scale : {1.5, 2.3}) {
        auto store = DemoPage(scale);
        for (const QPoint scroll : {QPoint(0, 0), QPoint(37, 110)}) {
            const QImage expected = ThroughQtCDC(*store, scroll);
            ASSERT_GT(expected.pixelColor(0, 0).lightness(), 250);

            QImage inPlace = WhiteImage();
            QImage otherFormat = WhiteImage(QImage::Format_RGB888);
            QImage clipped = WhiteImage();
            for (QImage* image : {&inPlace, &otherFormat, &clipped}) {
                QPainter painter(image);
                if (image == &clipped)
                    painter.setClipRect(QRect(0, 0, 900, 500));
                painter.translate(-scroll);
                DrawPage(painter, *store);
            }
            EXPECT_EQ(Differences(inPlace, expected), "") << scale;
            EXPECT_EQ(Differences(otherFormat.convertToFormat(QImage::Format_RGB32), expected), "")
                << scale;
            EXPECT_EQ(Differences(clipped, expected), "") << scale;
        }
    }
}

// Vector output goes through the same pass: lines in the three pen colours and the codes as
// text.
TEST(PageDrawingTest, SvgOutputCarriesInkBoxesAndCodes) {
    auto store = DemoPage(1.5);
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(2250, 3000));
    {
        QPainter painter(&generator);
        DrawPage(painter, *store);
    }
    const QString text = QString::fromUtf8(svg.data());
    EXPECT_TRUE(text.contains("stroke=\"#0000ff\""));
    EXPECT_TRUE(text.contains("stroke=\"#000000\""));
    EXPECT_TRUE(text.contains("stroke=\"#00ff00\""));
    EXPECT_TRUE(text.contains(QChar(0x5E8A))); // the first code of the page
}

} // namespace
} // namespace qins
