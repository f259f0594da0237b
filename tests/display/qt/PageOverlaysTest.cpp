// What is drawn over the page to inspect it: it recolours exactly the ink's pixels.
#include "display/qt/PageOverlays.h"

#include "display/PageGeometry.h"
#include "display/qt/PageDrawing.h"
#include "tests/display/ReadPage.h"
#include "tests/display/qt/OverlayPage.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace qins {
namespace {

using testkit::CountColour;
using testkit::Drawn;
using testkit::PageWithAnOrphan;

TEST(PageOverlaysTest, ShowLinesMarksOrphansInRedOverTheirInk) {
    auto store = testkit::ReadFirstPage(PageWithAnOrphan(), QINL);
    const QImage plain = Drawn(*store, [](QPainter&) {});
    StrokeListings listings;
    listings.Build(*store);
    const QImage lines = Drawn(*store, [&](QPainter& p) { DrawLinesOverlay(p, *store, listings); });
    const int ink = CountColour(plain, Qt::blue);
    ASSERT_GT(ink, 100);
    EXPECT_EQ(CountColour(lines, Qt::blue), 0);
    const int orphan = CountColour(lines, OrphanColour);
    const int lineZero = CountColour(lines, LineColour(0));
    EXPECT_GT(orphan, 30);
    // Every ink pixel changed colour, and the line's index added some of its own.
    EXPECT_GT(lineZero + orphan, ink);
    // Red only where there was ink.
    for (int y = 0; y < lines.height(); ++y)
        for (int x = 0; x < lines.width(); ++x) {
            if (lines.pixelColor(x, y) == OrphanColour) {
                ASSERT_EQ(plain.pixelColor(x, y), QColor(Qt::blue)) << x << "," << y;
            }
        }
}

TEST(PageOverlaysTest, StrokeOrderRunsFromBlueToRedInEachGroup) {
    // Line 0's two strokes run from the first colour to the last; the orphan, alone, is first.
    auto store = testkit::ReadFirstPage(PageWithAnOrphan(), QINL);
    const QImage order = Drawn(*store, [&](QPainter& p) { DrawStrokeOrderOverlay(p, *store); });
    EXPECT_GT(CountColour(order, StrokeOrderColour(0.0)), 60);
    EXPECT_GT(CountColour(order, StrokeOrderColour(1.0)), 30);
    EXPECT_EQ(CountColour(order, Qt::blue), 0);
}

// Relative luminance as the web's contrast rule has it.
double Luminance(const QColor& colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

TEST(PageOverlaysTest, EveryColourOfTheStrokeOrderRampReadsOnWhite) {
    EXPECT_EQ(StrokeOrderColour(0.0).hue() / 30, 225 / 30) << "blue first";
    EXPECT_TRUE(StrokeOrderColour(1.0).hue() < 15 || StrokeOrderColour(1.0).hue() > 340)
        << "red last";
    for (int step = 0; step <= 100; ++step) {
        const QColor colour = StrokeOrderColour(step / 100.0);
        // Large text's contrast (3:1) for a line one pixel wide at the least.
        EXPECT_GE(1.05 / (Luminance(colour) + 0.05), 3.0)
            << step << " " << colour.name().toStdString();
    }
}

} // namespace
} // namespace qins
