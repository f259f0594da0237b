/*
 * Checks two lookups built from a page that has been read: StrokeListings, which tells the lines
 * and characters that list a stroke, and StrokeIndex, which finds the stroke nearest to a point.
 * Both tests use the same small page and call Build before asking anything. Find is given the
 * store again, so the index is used together with the page it was built from.
 */
#include "display/StrokeListings.h"

#include "display/StrokeIndex.h"
#include "tests/display/ReadPage.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

using Lines = std::vector<std::int32_t>;
using Chars = std::vector<CharRef>;

// Five strokes, each a short horizontal bar 100 file units below the one before; the fourth
// of one point.
fixture::Page ListedPage() {
    fixture::Page page;
    for (std::int16_t k = 0; k < 5; ++k) {
        const auto y = static_cast<std::int16_t>(100 * (k + 1));
        page.strokes.push_back(k == 4 ? fixture::Stroke{{{100, y}}}
                                      : fixture::Stroke{{{100, y}, {500, y}}});
    }
    // Stroke 1 is repeated within a line and within a character and is shared by both lines;
    // stroke 2 is listed by a character only, and stroke 3 by nothing.
    page.lines = {{{0, 1, 1}, {{{0xB0, 0xA1}, {0, 1}}, {{0xB0, 0xA2}, {1, 1}}}},
                  {{1, 4}, {{{0xB0, 0xA3}, {2}}}}};
    return page;
}

TEST(StrokeListingsTest, NamesEveryListerOnceAndFindsOrphans) {
    auto store = testing::ReadFirstPage(ListedPage());
    StrokeListings listings;
    listings.Build(*store);
    const struct {
        std::int32_t stroke;
        Lines lines;
        Chars chars;
    } cases[] = {
        {0, {0}, {{0, 0}}},
        {1, {0, 1}, {{0, 0}, {0, 1}}}, // listed twice by line 0 and by character 1
        {2, {}, {{1, 0}}},             // an orphan that a character lists
        {3, {}, {}},                   // listed by nothing
        {4, {1}, {}},
        {5, {}, {}}, // no such stroke
    };
    for (const auto& c : cases) {
        const auto lines = listings.LinesOf(c.stroke);
        const auto chars = listings.CharsOf(c.stroke);
        EXPECT_EQ(Lines(lines.begin(), lines.end()), c.lines) << c.stroke;
        EXPECT_EQ(Chars(chars.begin(), chars.end()), c.chars) << c.stroke;
        // Only lines count here: stroke 2 is an orphan although a character lists it, and so is
        // the stroke number past the end.
        EXPECT_EQ(listings.IsOrphan(c.stroke), c.lines.empty()) << c.stroke;
    }
    EXPECT_EQ(listings.LineCount(), 2);
    // Covers strokes 0 and 1, at y -10 and -20. Page y grows upwards, so Top is the larger value.
    const CharBox line0 = listings.LineBox(0);
    EXPECT_EQ(line0.Left, 10);
    EXPECT_EQ(line0.Right, 50);
    EXPECT_EQ(line0.Top, -10);
    EXPECT_EQ(line0.Bottom, -20);
}

TEST(StrokeIndexTest, FindsTheNearestStrokeWithinTheTolerance) {
    auto store = testing::ReadFirstPage(ListedPage());
    StrokeIndex index;
    index.Build(*store);
    // At y -24 stroke 1 is 4 away and stroke 2 is 6 away, so a tolerance of 5 finds stroke 1. At y
    // -15 both neighbours are 5 away, beyond 2. A stroke of one point is not found even at its
    // exact position.
    const struct {
        const char* name;
        double x, y, tolerance;
        std::optional<std::int32_t> found;
    } cases[] = {
        {"on a stroke", 30, -10, 0.5, 0},
        {"near its end", 51, -20.5, 2, 1},
        {"between two, nearer the lower", 30, -24, 5, 1},
        {"between two, beyond the tolerance", 30, -15, 2, std::nullopt},
        {"the stroke of one point", 10, -50, 2, std::nullopt},
        {"far away", 1000, 1000, 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.Find(*store, c.x, c.y, c.tolerance), c.found) << c.name;
}

} // namespace
} // namespace qins
