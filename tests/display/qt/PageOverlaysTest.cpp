// What is drawn over the page to inspect it: it recolours exactly the ink's pixels.
#include "display/qt/PageOverlays.h"

#include "display/PageGeometry.h"
#include "display/qt/PageDrawing.h"
#include "tests/display/ReadPage.h"
#include "tests/display/qt/OverlayPage.h"

#include <QImage>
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

TEST(PageOverlaysTest, StrokeOrderRunsFromBlueToRed) {
    auto store = testkit::ReadFirstPage(PageWithAnOrphan(), QINL);
    const QImage order = Drawn(*store, [&](QPainter& p) { DrawStrokeOrderOverlay(p, *store); });
    EXPECT_EQ(StrokeOrderColour(0, 3).hue(), 240);
    EXPECT_EQ(StrokeOrderColour(2, 3).hue(), 0);
    for (std::int32_t k = 0; k < 3; ++k)
        EXPECT_GT(CountColour(order, StrokeOrderColour(k, 3)), 30) << k;
    EXPECT_EQ(CountColour(order, Qt::blue), 0);
}

} // namespace
} // namespace qins
