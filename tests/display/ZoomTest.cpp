/*
 * Checks how the zoom commands turn a view scale into scroll extents and what they ask of the
 * window. The ZoomTest cases start from a fresh PageStore, whose ViewScale begins at 1.5, run
 * commands against a FakeViewHost and read back the sizes and repaints it recorded. Scales are
 * compared exactly, because the rounding left by repeated steps of 0.1 decides whether truncation
 * costs an extent one unit.
 */
#include "display/Zoom.h"

#include "tests/support/FakeViewHost.h"
#include "tests/support/TestPrinting.h"

#include <gtest/gtest.h>
#include <memory>

namespace qins {
namespace {

using testing::FakeViewHost;
using Size = FakeViewHost::Size;

using qins::PrintTo;

struct ExtentCase {
    const char* name;
    double scale;
    Size extents;
};

class ScrollExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(ScrollExtentTest, TruncatesTheScaledPage) {
    const ScrollSizes sizes = ScrollExtents(GetParam().scale);
    EXPECT_EQ((Size{sizes.Width, sizes.Height}), GetParam().extents);
}

// The sizes follow from 1500 by 2000 units at scale 1, cut and not rounded: 1.2999999999999998
// gives just under 1950 and 2600, hence 1949 and 2599. At 1e300 both sides are held at the largest
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Scales, ScrollExtentTest,
    ::testing::Values(ExtentCase{"Initial", 1.5, {2250, 3000}},
                      ExtentCase{"OneStepIn", 1.6, {2400, 3200}},
                      ExtentCase{"OneStepOut", 1.4, {2100, 2800}},
                      ExtentCase{"TwoStepsOut", 1.2999999999999998, {1949, 2599}},
                      ExtentCase{"FiveStepsOut", 0.9999999999999997, {1499, 1999}},
                      ExtentCase{"Smallest", 0.19999999999999982, {299, 399}},
                      ExtentCase{"Huge", 1e300, {2147483647, 2147483647}}),
    CaseName{});

TEST(ZoomTest, InitialUpdateSetsTheExtentsOfTheScaleWithoutRepainting) {
    auto store = std::make_unique<PageStore>();
    FakeViewHost host;
    OnInitialUpdate(*store, host);
    store->ViewScale = 1.7000000000000002;
    // The second call must follow the changed scale: 1500 and 2000 times 1.7 give 2550 and 3400.
    OnInitialUpdate(*store, host);
    EXPECT_EQ(host.ScrollSizes, (std::vector<Size>{{2250, 3000}, {2550, 3400}}));
    EXPECT_EQ(host.Repaints, 0);
}

// Each step sets the extents and repaints, also at the stop; with no file open as well.
TEST(ZoomTest, ThirteenStepsOutReachTheStopAndAccumulateTheError) {
    auto store = std::make_unique<PageStore>();
    FakeViewHost host;
    // Thirteen subtractions of 0.1 lead from 1.5 to 0.19999999999999982; the last value is
    // repeated because the fourteenth step leaves the scale alone.
    const double expected[] = {1.4,
                               1.2999999999999998,
                               1.1999999999999997,
                               1.0999999999999996,
                               0.9999999999999997,
                               0.8999999999999997,
                               0.7999999999999997,
                               0.6999999999999997,
                               0.5999999999999998,
                               0.4999999999999998,
                               0.3999999999999998,
                               0.2999999999999998,
                               0.19999999999999982,
                               0.19999999999999982};
    for (const double scale : expected) {
        OnZoomOut(*store, host);
        EXPECT_EQ(store->ViewScale, scale);
    }
    EXPECT_EQ(host.Repaints, 14);
    ASSERT_EQ(host.ScrollSizes.size(), 14u);
    // Entry 2 belongs to the third step, 1.1999999999999997, so the accumulated error shows as
    // 1799 instead of 1800.
    EXPECT_EQ(host.ScrollSizes[2], (Size{1799, 2399}));
    EXPECT_EQ(host.ScrollSizes[12], (Size{299, 399}));
    EXPECT_EQ(host.ScrollSizes[13], (Size{299, 399}));
}

TEST(ZoomTest, StepsInAccumulateTheErrorAndBackExactly) {
    auto store = std::make_unique<PageStore>();
    FakeViewHost host;
    OnZoomIn(*store, host);
    OnZoomOut(*store, host);
    // One step in and one out cancel exactly, so the loop below starts from 1.5 again.
    EXPECT_EQ(store->ViewScale, 1.5);
    for (const double scale : {1.6, 1.7000000000000002, 1.8000000000000003}) {
        OnZoomIn(*store, host);
        EXPECT_EQ(store->ViewScale, scale);
    }
    EXPECT_EQ(host.ScrollSizes.back(), (Size{2700, 3600}));
    EXPECT_EQ(host.Repaints, 5);
}

// Zooming in stops before the extents leave the 32-bit range; the step still sets the
// extents and repaints.
TEST(ZoomTest, ZoomInStopsWhereTheExtentsWouldOverflow) {
    auto store = std::make_unique<PageStore>();
    // One more step gives 1073741.8, whose height of 2147483600 still fits in 32 bits; a second
    // would need 2147483800, above the limit of 2147483647.
    store->ViewScale = 1073741.7;
    FakeViewHost host;
    OnZoomIn(*store, host);
    const double top = store->ViewScale;
    EXPECT_GT(top, 1073741.7);
    OnZoomIn(*store, host);
    EXPECT_EQ(store->ViewScale, top);
    ASSERT_EQ(host.ScrollSizes.size(), 2u);
    EXPECT_EQ(host.ScrollSizes[1], host.ScrollSizes[0]);
    EXPECT_EQ(host.ScrollSizes[1].Height, 2147483600);
    EXPECT_EQ(host.Repaints, 2);
}

} // namespace
} // namespace qins
