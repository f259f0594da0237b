// The window's view of the drawing: the box round what the pass draws, the scroll range that
// reaches all of it, the fit scales and the point kept under the cursor by a zoom.

#include "display/ViewFit.h"

#include "display/DrawingBounds.h"
#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "tests/display/ReadPage.h"
#include "tests/display/RecordingCDC.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

// One stroke from (x, 0) to (x + 1000, 500) in file units, in a line of one character.
fixture::Page OneStrokePage(std::int16_t x) {
    fixture::Page page;
    page.strokes = {{{{x, 0}, {static_cast<std::int16_t>(x + 1000), 500}}}};
    page.lines = {{{0}, {{{0xB0, 0xA1}, {0}}}}};
    return page;
}

// The bounds of the page as a pass has just drawn it.
std::optional<DeviceRect> DrawnBounds(PageStore& store) {
    testkit::RecordingCDC pass;
    pass.KeepCalls = false;
    OnDraw(store, pass);
    return DrawingBounds(store);
}

TEST(DrawingBoundsTest, CoverTheInkBoxesAndCodesAtTheScale) {
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int16_t x;
        double scale;
        DeviceRect bounds;
    };
    const Case cases[] = {
        // Ink from (20, 20) to (170, 95) at 1.5, its end pixel included.
        {"ink alone", QINL, 0, 1.5, {20, 20, 171, 96}},
        // The code's cell (24 high, 48 wide for its two bytes) stands below the box, centred.
        {"ink, box and code", QINS, 0, 1.5, {20, 20, 171, 125}},
        // Far from the left at a small scale: the origin does not follow the scale, so the
        // drawing starts left of the device origin.
        {"left of the origin", QINL, 3000, 0.5, {-130, 20, -79, 46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = testkit::ReadFirstPage(OneStrokePage(c.x), c.kind);
        store->ViewScale = c.scale;
        EXPECT_EQ(DrawnBounds(*store), c.bounds);
    }
    auto closed = testkit::ReadFirstPage(OneStrokePage(0));
    closed->FileOpen = 0;
    EXPECT_EQ(DrawnBounds(*closed), std::nullopt) << "nothing drawn, nothing bounded";
}

TEST(ScrollRangeTest, ReachesTheExtentsAndEveryPartOfTheDrawing) {
    struct Case {
        const char* what;
        std::optional<DeviceRect> drawing;
        std::int32_t viewWidth, viewHeight;
        ScrollRange range;
    };
    const Case cases[] = {
        {"the extents alone", std::nullopt, 1000, 800, {0, 1250, 0, 2200}},
        {"a drawing within them", DeviceRect{20, 20, 500, 600}, 1000, 800, {0, 1250, 0, 2200}},
        {"left of and above the origin",
         DeviceRect{-130, -40, 500, 600},
         1000,
         800,
         {-130, 1250, -40, 2200}},
        {"beyond the extents", DeviceRect{20, 20, 4000, 5000}, 1000, 800, {0, 3000, 0, 4200}},
        {"a view larger than all", DeviceRect{-50, 20, 100, 100}, 3000, 4000, {-50, -50, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScrollRangeOf({2250, 3000}, c.drawing, c.viewWidth, c.viewHeight), c.range);
    }
}

TEST(ScrollRangeTest, AfterAFitTheRangeIsTheDrawingAndItsMargin) {
    struct Case {
        const char* what;
        DeviceRect drawing;
        std::int32_t viewWidth, viewHeight;
        ScrollRange range;
    };
    const Case cases[] = {
        // Far from the origin, and narrower and lower than the view: no bar either way.
        {"fits", {300, 200, 900, 700}, 1000, 600, {290, 290, 190, 190}},
        // Fitted to its width, taller than the view: down to its bottom and its margin.
        {"fitted width", {20, 20, 1000, 3000}, 1000, 600, {10, 10, 10, 2410}},
        {"left of the origin", {-500, -40, 300, 100}, 900, 500, {-510, -510, -50, -50}},
        {"far", {-2147483645, 0, 2147483640, 10}, 100, 100, {-2147483648, 2147483550, -10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedRangeOf(c.drawing, c.viewWidth, c.viewHeight), c.range);
    }
}

TEST(FitScaleTest, FitsTheDrawingWithinTheZoomLimits) {
    struct Case {
        const char* what;
        DeviceRect drawing;
        std::int32_t viewWidth, viewHeight;
        double page, width;
    };
    const Case cases[] = {
        {"narrow view", {20, 20, 1020, 520}, 521, 1021, 0.5, 0.5},
        {"wide view", {20, 20, 1020, 520}, 2021, 521, 1.0, 2.0},
        {"tiny view: the stop", {20, 20, 1020, 520}, 50, 50, ZoomOutStop, ZoomOutStop},
        {"nothing to fit", {20, 20, 20, 20}, 1000, 800, 1.0, 1.0},
        {"beyond the extents' range", {20, 20, 21, 21}, 4000000, 4000000, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(FitScale(1.0, c.drawing, c.viewWidth, c.viewHeight, FitMode::Page),
                         c.page);
        EXPECT_DOUBLE_EQ(FitScale(1.0, c.drawing, c.viewWidth, c.viewHeight, FitMode::Width),
                         c.width);
    }
}

TEST(FitScaleTest, TheFittedDrawingFitsTheView) {
    auto store = testkit::ReadFirstPage(OneStrokePage(700));
    ApplyLineSpacing(*store);
    for (const FitMode mode : {FitMode::Page, FitMode::Width}) {
        for (const std::int32_t side : {300, 700, 1600}) {
            SCOPED_TRACE(side);
            store->ViewScale = 1.5;
            store->ViewScale = FitScale(1.5, *DrawnBounds(*store), side, side, mode);
            const DeviceRect fitted = *DrawnBounds(*store);
            EXPECT_LE(fitted.Width(), side - 20);
            EXPECT_GE(fitted.Width(), side - 30) << "the width fills the view";
            if (mode == FitMode::Page) {
                EXPECT_LE(fitted.Height(), side - 20);
            }
        }
    }
}

TEST(ZoomedCoordinateTest, KeepsThePagePointOfACoordinate) {
    EXPECT_DOUBLE_EQ(ZoomedCoordinate(170, 20, 1.5, 3.0), 320);
    EXPECT_DOUBLE_EQ(ZoomedCoordinate(-30, 20, 1.5, 0.75), -5);
    EXPECT_DOUBLE_EQ(ZoomedCoordinate(20, 20, 1.5, 7.0), 20) << "the origin stays";
}

} // namespace
} // namespace qins
