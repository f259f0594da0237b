#include "display/qt/PageDrawing.h"

#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "display/qt/QtCDC.h"
#include "sample/SampleReader.h"
#include "tests/display/RecordingCDC.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QSvgGenerator>
#include <algorithm>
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
// place on a 32-bit image, and through a layer for other images, clipped painters and pixmaps
// (as the window's backing store is painted).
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

            QPixmap pixmap(900, 500);
            pixmap.fill(Qt::white);
            {
                QPainter painter(&pixmap);
                painter.translate(-scroll);
                DrawPage(painter, *store);
            }
            EXPECT_EQ(Differences(pixmap.toImage().convertToFormat(QImage::Format_RGB32), expected),
                      "")
                << scale;
        }
    }
}

// At a whole device pixel ratio the lines are written in place on a plain image, each pixel a
// square of the ratio's side: the same picture as a layer of the painter's units laid on at the
// ratio, which a clipped painter still takes; the codes at full resolution in both.
TEST(PageDrawingTest, AtAWholeRatioLinesInPlaceAreTheLayersPixels) {
    auto store = DemoPage(1.5);
    for (const qreal ratio : {2.0, 3.0}) {
        for (const QPoint scroll : {QPoint(0, 0), QPoint(37, 110)}) {
            QImage inPlace(QSize(450, 250) * ratio, QImage::Format_RGB32);
            QImage layered = inPlace;
            for (QImage* image : {&inPlace, &layered}) {
                image->setDevicePixelRatio(ratio);
                image->fill(Qt::white);
                QPainter painter(image);
                if (image == &layered)
                    painter.setClipRect(QRect(0, 0, 450, 250));
                painter.translate(-scroll);
                DrawPage(painter, *store);
            }
            EXPECT_EQ(Differences(inPlace, layered), "") << ratio;
            int ink = 0;
            for (int y = 0; y < inPlace.height(); ++y)
                for (int x = 0; x < inPlace.width(); ++x)
                    ink += inPlace.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
            EXPECT_GT(ink, 1000) << "the page's ink is drawn";
        }
    }
}

// At the zoom stop every segment and label runs far beyond the picture: both contexts clip
// them to what shows (a walk along them would not end in any useful time), in the pens' own
// colours and the labels' black and white.
TEST(PageDrawingTest, FarZoomDrawsOnlyWhatShows) {
    auto store = DemoPage(1073741.8);
    testkit::RecordingCDC recorder;
    recorder.KeepCalls = false;
    OnDraw(*store, recorder);
    // The middle of a slanting segment, away from every box's edges, in the picture's middle.
    const auto slanting = std::find_if(recorder.Segments.begin(), recorder.Segments.end(),
                                       [](const auto& s) { return s.x0 != s.x1 && s.y0 != s.y1; });
    ASSERT_NE(slanting, recorder.Segments.end());
    const std::int64_t middleX = (std::int64_t{slanting->x0} + slanting->x1) / 2;
    const std::int64_t middleY = (std::int64_t{slanting->y0} + slanting->y1) / 2;
    for (const bool fastPath : {true, false}) {
        QImage image = WhiteImage();
        {
            QPainter painter(&image);
            painter.translate(static_cast<int>(450 - middleX), static_cast<int>(250 - middleY));
            if (fastPath) {
                DrawPage(painter, *store);
            } else {
                QtCDC dc(painter);
                OnDraw(*store, dc);
            }
        }
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) == qRgb(0, 0, 255);
        EXPECT_GT(ink, 100) << fastPath;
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
