#include "display/PageGeometry.h"

#include "display/PageBounds.h"
#include "display/PageGeometryCache.h"
#include "tests/display/ReadPage.h"
#include "tests/support/TestPrinting.h"

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>

namespace qins {
namespace {

using namespace fixture;
using qins::PrintTo;
using testkit::ReadFirstPage;

// Compares exactly, and edge by edge so that a failure names the edge that is off.
void ExpectBox(const CharBox& box, float left, float right, float top, float bottom) {
    EXPECT_EQ(box.Left, left);
    EXPECT_EQ(box.Right, right);
    EXPECT_EQ(box.Top, top);
    EXPECT_EQ(box.Bottom, bottom);
}

void ExpectCell(const LabelBox& cell, float left, float right, float top, float bottom) {
    EXPECT_EQ(cell.Left, left);
    EXPECT_EQ(cell.Right, right);
    EXPECT_EQ(cell.Top, top);
    EXPECT_EQ(cell.Bottom, bottom);
}

struct BoxCase {
    const char* name;
    std::vector<Stroke> strokes; // in file units: page y is the file's y negated, over 10
    std::vector<std::int16_t> charStrokes;
    // Page y grows upward, so Top is the larger value. Without any point the box keeps its start
    // values, with Left above Right.
    CharBox box;
    // The cell is 16 wide and 16 high, centred on the box and starting 4 below its bottom.
    LabelBox cell;
};

class CharBoxTest : public ::testing::TestWithParam<BoxCase> {};

// The line lists every stroke; the character only its own, which alone make its box.
TEST_P(CharBoxTest, BoxesTheCharactersOwnInkAndHangsTheCellUnderIt) {
    const BoxCase& c = GetParam();
    Page page;
    page.strokes = c.strokes;
    // In page units this stroke spans x 90 to 95 and y -90 to -10. If the line's list were used
    // for the character, Right would become 95 and the case would fail.
    page.strokes.push_back({{{900, 900}, {950, 100}}}); // the line's, not the character's
    std::vector<std::int16_t> lineStrokes(page.strokes.size());
    for (std::size_t k = 0; k < lineStrokes.size(); ++k)
        lineStrokes[k] = static_cast<std::int16_t>(k);
    page.lines = {{lineStrokes, {{{0xB0, 0xA1}, c.charStrokes}}}};
    auto store = ReadFirstPage(page);

    // The boxes come first, because the cells are placed from them.
    ComputeCharBoxes(*store);
    ComputeLabelBoxes(*store);
    const CharBox& box = store->TextLines[0].Chars[0].Box;
    ExpectBox(box, c.box.Left, c.box.Right, c.box.Top, c.box.Bottom);
    ExpectCell(store->LabelBoxes[0][0], c.cell.Left, c.cell.Right, c.cell.Top, c.cell.Bottom);
}

// In the first case the points become (10, -50), (25, -30), (30, -20) and (20, -40), so the box is
// 10 to 30 and -20 to -50. Its centre is 20, which puts the cell at 12 to 28, and its top at -50 -
// 4 = -54. For strokes without points the centre of 100000 and -100000 is 0, and the cell hangs
// under a bottom of 100000.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharBoxTest,
    ::testing::Values(BoxCase{"InkFrom10To30AndMinus50ToMinus20",
                              {{{{100, 500}, {250, 300}}}, {{{300, 200}, {200, 400}}}},
                              {0, 1},
                              {10, 30, -20, -50},
                              {12, 28, -54, -70}},
                      BoxCase{"SinglePoint",
                              {{{{123, 457}}}},
                              {0},
                              {12.3f, 12.3f, -45.7f, -45.7f},
                              {12.3f - 8, 12.3f + 8, -45.7f - 4, -45.7f - 20}},
                      BoxCase{"StrokesWithoutPoints",
                              {{{}}, {{}}},
                              {0, 1},
                              {100000, -100000, -100000, 100000},
                              {-8, 8, 99996, 99980}},
                      BoxCase{"StrokeListedAgainAndAgain",
                              {{{{100, 500}, {250, 300}}}, {{{300, 200}, {200, 400}}}},
                              {0, 1, 0, 0, 1, 0},
                              {10, 30, -20, -50},
                              {12, 28, -54, -70}},
                      BoxCase{"EmptyStrokeList",
                              {{{{10, 10}, {20, 20}}}},
                              {},
                              {100000, -100000, -100000, 100000},
                              {-8, 8, 99996, 99980}}),
    CaseName{});

// Characters of two lines that share strokes, in several orders and with repeats, each get
// the box of their own strokes' points to the bit (a zero y reads as -0.0).
TEST(CharBoxTest, CharactersSharingStrokesGetTheBoxesOfTheirOwnPoints) {
    Page page;
    page.strokes = {{{{100, 500}, {250, 0}}}, {{{0, 0}, {300, -200}}}, {{{50, 50}}}, {{}}};
    page.lines = {{{0, 1, 2, 3},
                   {{{0xB0, 0xA1}, {0, 1}},
                    {{0xB0, 0xA2}, {1, 0, 1}},
                    {{0xB0, 0xA3}, {3}},
                    {{0xB0, 0xA4}, {2, 2, 0}}}},
                  {{1}, {{{0xB0, 0xA5}, {1, 2}}, {{0xB0, 0xA6}, {1}}}}};
    auto store = ReadFirstPage(page);
    ComputeCharBoxes(*store);
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
        for (std::size_t c = 0; c < page.lines[l].chars.size(); ++c) {
            float left = 100000, right = -100000, top = -100000, bottom = 100000;
            std::vector<std::int16_t> seen;
            for (const std::int16_t k : page.lines[l].chars[c].strokes) {
                if (std::find(seen.begin(), seen.end(), k) != seen.end())
                    continue;
                seen.push_back(k);
                for (const InkPoint& p : StrokePoints(*store, k)) {
                    left = left > p.x ? p.x : left;
                    right = right < p.x ? p.x : right;
                    top = top < p.y ? p.y : top;
                    bottom = bottom > p.y ? p.y : bottom;
                }
            }
            const CharBox& box = store->TextLines[l].Chars[c].Box;
            EXPECT_EQ(bits(box.Left), bits(left)) << l << " " << c;
            EXPECT_EQ(bits(box.Right), bits(right)) << l << " " << c;
            EXPECT_EQ(bits(box.Top), bits(top)) << l << " " << c;
            EXPECT_EQ(bits(box.Bottom), bits(bottom)) << l << " " << c;
        }
    }
}

// Three lines with a stroke each (line 1's starts at (5, -40)), a stroke listed by lines 1
// and 2, one listed twice by line 0, and one that no line lists. Page y 0.1 does not survive
// the addition of 100 as a float unrounded.
Page ThreeLinePage() {
    Page page;
    page.strokes = {{{{10, 100}, {20, -1}}},
                    {{{50, 400}, {60, 457}}},
                    {{{30, 700}}},
                    {{{40, 500}, {45, 505}}},
                    {{{70, 80}}},
                    {{{80, 90}}}};
    page.lines = {{{0, 4, 4}, {}}, {{1, 3}, {}}, {{2, 3}, {}}};
    return page;
}
constexpr float StrokeShifts[] = {100, 80, 60, 140, 200, 0};

// Copies the points in stroke order, found through each stroke's start and count, so that a state
// can be compared after the store has moved on.
std::vector<InkPoint> PointsOf(const PageStore& store) {
    std::vector<InkPoint> points;
    for (std::int32_t k = 0; k < store.StrokeCount; ++k)
        for (std::int32_t j = 0; j < store.StrokePointCounts[static_cast<std::size_t>(k)]; ++j)
            points.push_back(store.InkPoints[static_cast<std::size_t>(
                store.StrokeStarts[static_cast<std::size_t>(k)] + j)]);
    return points;
}

// Repeats each stroke's shift once per point, so that entry i belongs to entry i of PointsOf. It
// fits only ThreeLinePage, since StrokeShifts has just its six strokes.
std::vector<float> ShiftPerPoint(const PageStore& store) {
    std::vector<float> shifts;
    for (std::int32_t k = 0; k < store.StrokeCount; ++k)
        shifts.insert(
            shifts.end(),
            static_cast<std::size_t>(store.StrokePointCounts[static_cast<std::size_t>(k)]),
            StrokeShifts[k]);
    return shifts;
}

TEST(LineSpacingTest, MovesEachListedStrokeByItsLinesShiftsAndTakesThemBack) {
    auto store = ReadFirstPage(ThreeLinePage());
    const std::vector<InkPoint> read = PointsOf(*store);
    const std::vector<float> shifts = ShiftPerPoint(*store);

    ApplyLineSpacing(*store);
    EXPECT_EQ(store->SpacingApplied, 1);
    const std::vector<InkPoint> spread = PointsOf(*store);
    // Stroke 0 has two points, so index 2 is the first point of stroke 1: -40 + 80 = 40.
    EXPECT_EQ(spread[2].x, 5.0f);
    EXPECT_EQ(spread[2].y, 40.0f); // (5, -40) on line 1
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(spread[i].x, read[i].x) << i;
        // Allows for float rounding, since a stroke on two lines is rounded after each addition
        // while the expected sum adds its shift at once. The x values are not touched and must
        // match exactly.
        EXPECT_FLOAT_EQ(spread[i].y, read[i].y + shifts[i]) << i;
    }

    RevertLineSpacing(*store);
    EXPECT_EQ(store->SpacingApplied, 0);
    // Back up to the float rounding after the addition, at the magnitude of the spread page.
    const std::vector<InkPoint> back = PointsOf(*store);
    // Floats between 128 and 256 lie about 1.5e-5 apart, so 1e-4 leaves room for a few roundings
    // but not for a wrong shift.
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_NEAR(back[i].y, read[i].y, 1e-4) << i;
}

// One stroke listed by line 0 as many times as the case says: up to the limit each listing
// shifts it with its own rounding; past it the shifts go in one step, which the page status
// then tells (tests/browse).
struct RepeatCase {
    const char* name;
    std::int16_t listings;
    bool inOneStep;
};

class RepeatedListingTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedListingTest, ShiftsOncePerListingAndTakesItBack) {
    const RepeatCase& c = GetParam();
    Page page;
    // The y values become -0.1, 45.7 and -3276.7. None is exact as a float, so adding in steps and
    // adding at once can round differently.
    page.strokes = {{{{50, 1}, {60, -457}, {70, 32767}}}};
    // Round brackets matter here: they make a list of that many zeros, each naming stroke 0, where
    // braces would make a list of two entries.
    page.lines = {{std::vector<std::int16_t>(static_cast<std::size_t>(c.listings), 0), {}}};
    auto store = ReadFirstPage(page);
    const std::vector<InkPoint> read = PointsOf(*store);

    ApplyLineSpacing(*store);
    const std::vector<InkPoint> spread = PointsOf(*store);
    for (std::size_t i = 0; i < read.size(); ++i) {
        float stepped = read[i].y;
        // Adds in double and rounds to float after each listing, because the result is compared
        // exactly and must go through the same roundings.
        for (int t = 0; t < c.listings; ++t)
            stepped = static_cast<float>(static_cast<double>(stepped) + 100.0);
        const auto oneStep = static_cast<float>(read[i].y + 100.0 * c.listings);
        EXPECT_EQ(spread[i].y, c.inOneStep ? oneStep : stepped) << i;
    }
    // Asked while the page is spread; the answer must agree with the way the points were actually
    // moved.
    EXPECT_EQ(SpreadsRepeatsInOneStep(*store), c.inOneStep);

    RevertLineSpacing(*store);
    const std::vector<InkPoint> back = PointsOf(*store);
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_NEAR(back[i].y, read[i].y, 1.0) << i; // the spread page reaches 3.3e6: ulp 0.25
}

// The limit itself still goes in steps and one more listing does not, so the pair fixes the
// comparison at the boundary. 32767 is the most a 16-bit count can hold.
INSTANTIATE_TEST_SUITE_P(Cases, RepeatedListingTest,
                         ::testing::Values(RepeatCase{"Twice", 2, false},
                                           RepeatCase{"AtTheLimit", MaxSteppedListings, false},
                                           RepeatCase{"PastTheLimit", MaxSteppedListings + 1, true},
                                           RepeatCase{"AsOftenAsAListHolds", 32767, true}),
                         CaseName{});

// Where the two ways part: line 99 (shift -1880) listing a stroke 2,230 times carries its ink
// past -2^22, where a float step is 0.5, and the rounding after each listing ends half a unit
// from the one rounding of the summed shift. So the one step is not the listings' sum on
// every page, and the page status says when it is taken.
TEST(RepeatedListingTest, ListingByListingAndOneStepPartFarFromThePage) {
    Page page;
    page.strokes = {{{{0, 19043}}}}; // y -1904.3
    page.lines.assign(MaxLines, Line{});
    page.lines[99].strokes.assign(2230, 0);
    auto store = ReadFirstPage(page);
    float listingByListing = store->InkPoints[0].y;
    for (int t = 0; t < 2230; ++t)
        listingByListing = static_cast<float>(static_cast<double>(listingByListing) - 1880.0);

    ApplyLineSpacing(*store);
    EXPECT_EQ(listingByListing, -4194304.0f);
    EXPECT_EQ(store->InkPoints[0].y, -4194304.5f);
    EXPECT_TRUE(SpreadsRepeatsInOneStep(*store));
}

// Drawing passes with one cache reuse its boxes; after Forget the next pass computes them from
// the points as they are.
TEST(PageGeometryCacheTest, KeepsTheBoxesUntilForgotten) {
    Page page;
    page.strokes = {{{{100, 500}, {250, 300}}}};
    page.lines = {{{0}, {{{0xB0, 0xA1}, {0}}}}};
    auto store = ReadFirstPage(page);
    PageGeometryCache geometry;
    geometry.Update(*store);
    ExpectBox(store->TextLines[0].Chars[0].Box, 10, 25, -30, -50);

    // Moves a point behind the cache's back. Left staying at 10 shows that the second Update
    // computed nothing anew.
    store->InkPoints[0].x = 5;
    geometry.Update(*store);
    EXPECT_EQ(store->TextLines[0].Chars[0].Box.Left, 10);
    geometry.Forget();
    geometry.Update(*store);
    EXPECT_EQ(store->TextLines[0].Chars[0].Box.Left, 5);
    // The cell follows the new box: the centre of 5 and 25 is 15. Forget therefore covers the
    // label cells as well as the boxes.
    EXPECT_EQ(store->LabelBoxes[0][0].Left, 15 - 8);
}

struct NoShiftCase {
    const char* name;
    std::int32_t kind;
    bool withLines;
    std::int32_t applied;
    // Either ApplyLineSpacing or RevertLineSpacing, which share this signature.
    void (*operation)(PageStore&);
    std::int32_t appliedAfter;
};

class NoShiftTest : public ::testing::TestWithParam<NoShiftCase> {};

TEST_P(NoShiftTest, MovesNoPoint) {
    const NoShiftCase& c = GetParam();
    Page page = ThreeLinePage();
    if (!c.withLines)
        page.lines.clear();
    auto store = ReadFirstPage(page, c.kind);
    // Sets the flag without moving any point, so the state is false on purpose: an operation that
    // ignored the flag or the file kind would visibly shift the ink.
    store->SpacingApplied = c.applied;
    const std::vector<InkPoint> read = PointsOf(*store);

    c.operation(*store);
    EXPECT_EQ(store->SpacingApplied, c.appliedAfter);
    const std::vector<InkPoint> after = PointsOf(*store);
    // Exact comparison, since even a shift added and taken away again could leave a rounding
    // trace.
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(after[i].y, read[i].y) << i;
}

// For QINL the flag stays as it was, even at 1. A QINS page without lines still gets its flag set
// although nothing moves, so a later revert is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoShiftTest,
    ::testing::Values(NoShiftCase{"QinlApply", QINL, true, 0, ApplyLineSpacing, 0},
                      NoShiftCase{"QinlRevert", QINL, true, 1, RevertLineSpacing, 1},
                      NoShiftCase{"ApplyWithoutLinesOnlySetsTheFlag", QINS, false, 0,
                                  ApplyLineSpacing, 1},
                      NoShiftCase{"ApplyWhileApplied", QINS, true, 1, ApplyLineSpacing, 1},
                      NoShiftCase{"RevertWhileNotApplied", QINS, true, 0, RevertLineSpacing, 0}),
    CaseName{});

} // namespace
} // namespace qins
