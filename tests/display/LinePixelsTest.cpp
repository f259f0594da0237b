/*
 * Pins down which pixels a line sets and in what order. Walk gathers the visited pixels in a list;
 * fixed cases state the rule for whole lines, and the later tests use those whole lines to judge
 * clipped ones, down to lines across the full 32-bit range.
 */
#include "display/LinePixels.h"

#include "tests/support/TestPrinting.h"

#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace qins {
namespace {

using Pixels = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();
// Far larger than the lines walked without a clip of their own, whose coordinates stay within 40
// of zero, so it cuts nothing off.
constexpr PixelClip Everywhere{-100000, -100000, 100000, 100000};

Pixels Walk(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
            const PixelClip& clip = Everywhere) {
    Pixels pixels;
    ForEachLinePixel(x0, y0, x1, y1, clip,
                     [&](std::int32_t x, std::int32_t y) { pixels.emplace_back(x, y); });
    return pixels;
}

struct LineCase {
    const char* name;
    std::int32_t x0, y0, x1, y1;
    Pixels pixels;
};

using qins::PrintTo;

class LineRuleTest : public ::testing::TestWithParam<LineCase> {};

// From the start up to, not including, the end: one pixel a step along the longer axis.
TEST_P(LineRuleTest, SetsThePixelsFromTheStartUpToTheEnd) {
    const LineCase& c = GetParam();
    EXPECT_EQ(Walk(c.x0, c.y0, c.x1, c.y1), c.pixels);
}

// In the shallow case y runs 0, 0.5, 1, 1.5 and gives 0, 1, 1, 2: a half goes away from the start.
// In the steep one x runs 0, -0.4, -0.8, -1.2, -1.6 and gives 0, 0, -1, -1, -2.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineRuleTest,
    ::testing::Values(
        LineCase{"Rightward", 0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{"Leftward", 4, 0, 0, 0, {{4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        LineCase{"Downward", 2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}},
        LineCase{"Upward", 2, 4, 2, 1, {{2, 4}, {2, 3}, {2, 2}}},
        LineCase{"Diagonal", 0, 0, 3, -3, {{0, 0}, {1, -1}, {2, -2}}},
        LineCase{"ShallowHalvesAwayFromTheStart", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        LineCase{"SteepBackward", 0, 0, -2, -5, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}}},
        LineCase{"ToItsOwnStart", 3, 3, 3, 3, {}}),
    CaseName{});

// Clipping picks out exactly the pixels that the whole line has inside the clip.
TEST(LinePixelsTest, ClippedLineKeepsTheWholeLinesPixels) {
    const PixelClip clip{-7, 3, 11, 9};
    // A fixed seed makes the same 2000 lines on each run, so a failure can be repeated. The
    // coordinates lie from -40 to 40, well beyond the clip on all sides.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % 81) - 40;
    };
    for (int line = 0; line < 2000; ++line) {
        const std::int32_t x0 = next(), y0 = next(), x1 = next(), y1 = next();
        Pixels inside;
        for (const auto& [x, y] : Walk(x0, y0, x1, y1))
            if (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom)
                inside.emplace_back(x, y);
        // Compares order as well as content; rounding that restarted at the clip's edge would
        // shift pixels and fail here.
        ASSERT_EQ(Walk(x0, y0, x1, y1, clip), inside) << x0 << "," << y0 << " " << x1 << "," << y1;
    }
}

// Lines of four billion pixels, as a far zoom makes them, cost only their visible part.
TEST(LinePixelsTest, LinesAcrossTheWholeRangeVisitOnlyTheClip) {
    const PixelClip clip{0, 0, 10, 10};
    Pixels diagonal;
    for (std::int32_t k = 0; k < 10; ++k)
        diagonal.emplace_back(k, k);
    // The ends are 4294967294 apart, more than 32 bits with a sign can hold.
    EXPECT_EQ(Walk(Lowest + 1, Lowest + 1, Highest, Highest, clip), diagonal);
    EXPECT_EQ(Walk(Highest, Highest, Lowest + 1, Lowest + 1, clip),
              Pixels(diagonal.rbegin(), diagonal.rend()));
    EXPECT_EQ(Walk(Lowest, 5, Highest, 5, clip).size(), 10u);
    EXPECT_EQ(Walk(4, Highest, 4, Lowest, clip).size(), 10u);
    // Crosses the clip's columns but stays far above its rows, so nothing is visited.
    EXPECT_EQ(Walk(Lowest, Lowest, Highest, Lowest + 3, clip), Pixels{});
}

} // namespace
} // namespace qins
