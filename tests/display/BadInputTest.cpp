// Members set directly to values the reader never leaves: nothing is read or written outside
// the store, and every real-to-integer conversion saturates.
#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "display/Saturating.h"
#include "tests/display/ReadPage.h"
#include "tests/display/RecordingCDC.h"
#include "tests/support/TestPrinting.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qins {
namespace {

using namespace fixture;
using testing::ReadFirstPage;
using testing::RecordingCDC;

constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();

// The pairs sit on both sides of each limit: -2147483648.9 still truncates to the lowest value,
// while -2147483649.0 is the first whole number below it and saturates. NaN has no nearest integer
// and gives 0.
TEST(SaturatingTest, TruncatesTowardZeroAndSaturatesOutsideTheRange) {
    const std::pair<double, std::int32_t> cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {2147483647.9, Highest},
        {2147483648.0, Highest},
        {-2147483648.9, Lowest},
        {-2147483649.0, Lowest},
        {1e300, Highest},
        {-std::numeric_limits<double>::infinity(), Lowest},
        {std::nan(""), 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TruncToInt32(value), expected) << value;
}

// Builds a store that passes for an open file without reading one, so a test can set members to
// any value.
std::unique_ptr<PageStore> OpenStore(std::int32_t kind = QINS) {
    auto store = std::make_unique<PageStore>();
    store->FileOpen = 1;
    store->FileKind = kind;
    return store;
}

// The array does not carry its length, so the caller must set the matching StrokeCount by hand;
// the tests also set it wrongly on purpose.
std::unique_ptr<std::int16_t[]> List(std::initializer_list<std::int16_t> entries) {
    auto list = std::make_unique<std::int16_t[]>(entries.size());
    std::copy(entries.begin(), entries.end(), list.get());
    return list;
}

// Stroke 0 holds (1, -2) and (3, -4); the lists also name strokes that do not exist.
TEST(BadInputTest, SkipsStrokeIndicesThatNameNoStroke) {
    auto store = OpenStore();
    store->StrokeCount = 1;
    store->StrokePointCounts[0] = 2;
    store->InkPoints[0] = {1, -2};
    store->InkPoints[1] = {3, -4};
    store->StrokePointCounts[1] = 7; // beyond StrokeCount: not a stroke of the page
    store->LineCount = 1;
    TextLine& line = store->TextLines[0];
    // Of the five entries only the 0 names a stroke. The others are negative, equal to StrokeCount
    // or far above it, and must be passed over without ending the walk, since the valid one stands
    // in the middle.
    line.StrokeIndices = List({-1, 1, 0, 32767, -32768});
    line.StrokeCount = 5;
    line.CharCount = 1;
    line.Chars[0].StrokeIndices = List({1, 0, -1});
    line.Chars[0].StrokeCount = 3;

    ApplyLineSpacing(*store);
    EXPECT_EQ(store->InkPoints[0].y, 98.0f);
    EXPECT_EQ(store->InkPoints[1].y, 96.0f);
    EXPECT_EQ(store->InkPoints[2].y, 0.0f);

    RecordingCDC dc;
    OnDraw(*store, dc);
    const CharBox& box = line.Chars[0].Box;
    EXPECT_EQ((std::vector<float>{box.Left, box.Right, box.Top, box.Bottom}),
              (std::vector<float>{1, 3, 98, 96}));
    // One segment joins the two points of the stroke, and four are the edges of the character's
    // box.
    EXPECT_EQ(dc.Segments.size(), 1u + 4u);
}

struct CountCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the cases capture nothing.
    void (*spoil)(PageStore&);
    // Expected ink segments plus four box edges for each character drawn; a stroke of n points
    // gives n - 1 segments.
    std::size_t segments;
    std::size_t texts;
};

using qins::PrintTo;

class CountBeyondCapacityTest : public ::testing::TestWithParam<CountCase> {};

// From a page of one two-point stroke, one line and one character with no list.
TEST_P(CountBeyondCapacityTest, DrawsOnlyWhatTheStoreHolds) {
    auto store = OpenStore();
    store->StrokeCount = 1;
    store->StrokePointCounts[0] = 2;
    store->LineCount = 1;
    store->TextLines[0].CharCount = 1;
    // Runs last on a sound page, so each case overrides just the members it names and the rest
    // still gives one box and one label.
    GetParam().spoil(*store);

    // Spreading walks the same counts and lists as drawing, so it has to withstand the spoiled
    // values too.
    ApplyLineSpacing(*store);
    RecordingCDC dc;
    dc.KeepCalls = false;
    OnDraw(*store, dc);
    EXPECT_EQ(dc.Segments.size(), GetParam().segments);
    EXPECT_EQ(dc.Texts.size(), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountBeyondCapacityTest,
    ::testing::Values(CountCase{"StrokeCountBeyondCapacity",
                                [](PageStore& s) {
                                    s.StrokeCount = 20000;
                                    // Fills each stroke the store can hold with two points of its
                                    // own, stroke i starting at point 2 * i. Each gives one
                                    // segment, so the total shows that drawing went exactly up to
                                    // MaxStrokes.
                                    for (std::int32_t i = 0; i < MaxStrokes; ++i) {
                                        s.StrokePointCounts[static_cast<std::size_t>(i)] = 2;
                                        s.StrokeStarts[static_cast<std::size_t>(i)] = 2 * i;
                                    }
                                },
                                MaxStrokes + 4, 1},
                      CountCase{"PointCountBeyondCapacity",
                                [](PageStore& s) { s.StrokePointCounts[0] = Highest; },
                                MaxPoints - 1 + 4, 1},
                      CountCase{"StrokeStartsAtTheLastPoint",
                                [](PageStore& s) {
                                    // Ten points are claimed where one is left. A single point
                                    // makes no segment, so only the box edges remain.
                                    s.StrokeStarts[0] = MaxPoints - 1;
                                    s.StrokePointCounts[0] = 10;
                                },
                                0 + 4, 1},
                      CountCase{"NegativeCounts",
                                [](PageStore& s) {
                                    // Negative counts behave like zero: no ink is drawn, but the
                                    // character still gets its four edges and its label.
                                    s.StrokePointCounts[0] = -5;
                                    s.StrokeStarts[0] = -100;
                                    s.TextLines[0].StrokeCount = -3;
                                    s.TextLines[0].Chars[0].StrokeCount = -3;
                                },
                                0 + 4, 1},
                      CountCase{"LineAndCharCountsBeyondCapacity",
                                [](PageStore& s) {
                                    // Both counts are capped separately, so MaxLines *
                                    // MaxCharsPerLine characters are drawn with four edges and one
                                    // label each; the extra 1 is the ink segment.
                                    s.LineCount = 1000;
                                    for (TextLine& line : s.TextLines)
                                        line.CharCount = 32767;
                                },
                                1 + 4 * MaxLines* MaxCharsPerLine, MaxLines* MaxCharsPerLine},
                      CountCase{"LineStrokeCountWithoutList",
                                [](PageStore& s) { s.TextLines[0].StrokeCount = 100; }, 1 + 4, 1}),
    CaseName{});

// A page whose 151 lines the reader capped at 100, each with one character.
TEST(BadInputTest, DrawsTheLinesTheReaderKept) {
    auto store = ReadFirstPage(MakePage({151, 1, 151, 302}));
    // Stops the test if the reader did not cut the page, since the count below would then prove
    // nothing about the cap.
    ASSERT_EQ(store->Damage.Fault, ReadFault::TooManyLines);
    ApplyLineSpacing(*store);
    RecordingCDC dc;
    dc.KeepCalls = false;
    OnDraw(*store, dc);
    EXPECT_EQ(dc.Texts.size(), static_cast<std::size_t>(MaxLines));
}

// Takes the largest of the four coordinates, so both ends of each segment must lie beyond the
// limit in x and in y. It is also true when there are no segments, which is why the caller checks
// their number first.
bool AllFarOutside(const RecordingCDC& dc) {
    return std::all_of(dc.Segments.begin(), dc.Segments.end(), [](const auto& s) {
        return std::max({s.x0, s.y0, s.x1, s.y1}) < -1000000000;
    });
}

// No point at all: the extents keep their start values, and so do the boxes; what is drawn
// lands far outside the scrollable area.
TEST(BadInputTest, PageWhoseStrokesHoldNoPointDrawsOnlyFarAway) {
    Page page;
    page.strokes = {{{}}, {{}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0, 1}}}}};
    auto store = ReadFirstPage(page);
    ApplyLineSpacing(*store);
    RecordingCDC dc;
    OnDraw(*store, dc);
    EXPECT_EQ(store->DrawOrigin.x, -1410065388);
    EXPECT_EQ(store->DrawOrigin.y, -1410065388);
    // No stroke has a point to draw, so these four are the edges of the one box.
    EXPECT_EQ(dc.Segments.size(), 4u);
    EXPECT_TRUE(AllFarOutside(dc));
    // The label is the third call from the end. The first 16 characters cover the word and its x,
    // which lies 20 to the left of DrawOrigin.x.
    EXPECT_EQ(dc.Calls[dc.Calls.size() - 3].substr(0, 16), "text -1410065408");
}

struct FarScaleCase {
    const char* name;
    double scale;
    // The unscaled height is 16: a scale just under 0.2 gives 3.2, truncated to 3, and 1073741.8
    // gives 17179868.8, truncated to 17179868.
    std::int32_t fontHeight;
};

class FarScaleTest : public ::testing::TestWithParam<FarScaleCase> {};

// A character without ink (its box at +-100000) and a sound one, at the stop and far beyond:
// the device points and the font height saturate instead of wrapping round.
TEST_P(FarScaleTest, SaturatesDevicePointsAndFontHeight) {
    Page page;
    page.strokes = {{{{100, 100}, {200, 300}}}, {{}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0xB0, 0xA2}, {1}}}}};
    auto store = ReadFirstPage(page);
    ApplyLineSpacing(*store);
    // Set after the spreading, which works in page units; the scale matters only once OnDraw turns
    // them into device units.
    store->ViewScale = GetParam().scale;
    RecordingCDC dc;
    OnDraw(*store, dc);
    // One ink segment and four edges for each of the two boxes. The box without ink is drawn as
    // well.
    EXPECT_EQ(dc.Segments.size(), 1u + 8u);
    EXPECT_NE(std::find(dc.Calls.begin(), dc.Calls.end(),
                        "font " + std::to_string(GetParam().fontHeight) + " Arial"),
              dc.Calls.end());
    // At scale 1000 a coordinate of 100000 becomes about 1e8 and still fits 32 bits. Above 1e5 it
    // passes 1e10, so only there are the ends expected at the limits.
    if (GetParam().scale > 1e5) {
        // Segment 0 is the ink and 1 to 4 are the first character's box, so 5 opens the second
        // box.
        const auto& far = dc.Segments[5]; // the inkless box's upper edge, right to left
        EXPECT_EQ(far.x0, Highest);
        EXPECT_EQ(far.y0, Highest);
        EXPECT_EQ(far.x1, Lowest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FarScaleTest,
    ::testing::Values(FarScaleCase{"SmallestZoom", 0.19999999999999982, 3},
                      FarScaleCase{"Thousand", 1000.0, 16000},
                      FarScaleCase{"FontHeightNearTheLimit", 1073741.8, 17179868},
                      FarScaleCase{"Huge", 1e300, Highest},
                      FarScaleCase{"Infinite", std::numeric_limits<double>::infinity(), Highest}),
    CaseName{});

} // namespace
} // namespace qins
