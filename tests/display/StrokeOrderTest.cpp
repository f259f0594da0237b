#include "display/StrokeOrder.h"

#include "tests/display/ReadPage.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

// Seven strokes: line 0 lists 0 to 3, its first character 0 and 1, its second 2 and 1 again
// (a stroke two characters list goes with the first), and 3 in no character; line 1 lists 4
// and 5; stroke 6 is in no line.
fixture::Page GroupedPage() {
    fixture::Page page;
    for (std::int16_t k = 0; k < 7; ++k) {
        const auto x = static_cast<std::int16_t>(100 * (k + 1));
        page.strokes.push_back({{{x, 100}, {x, 300}}});
    }
    page.lines = {{{0, 1, 2, 3}, {{{0xB0, 0xA1}, {0, 1}}, {{0xB0, 0xA2}, {2, 1}}}},
                  {{4, 5}, {{{0xB0, 0xA3}, {4, 5}}}}};
    return page;
}

TEST(StrokeOrderTest, TheRampRunsOncePerCharacterOnQinsAndPerLineOnQinl) {
    const struct {
        std::int32_t kind;
        std::vector<double> places;
    } cases[] = {
        // Characters first; stroke 3 alone in its line's remainder; 6 alone among the orphans.
        {QINS, {0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}},
        // No characters: each line's strokes in order, the orphan alone.
        {QINL, {0.0, 1.0 / 3, 2.0 / 3, 1.0, 0.0, 1.0, 0.0}},
    };
    for (const auto& c : cases) {
        auto store = testkit::ReadFirstPage(GroupedPage(), c.kind);
        EXPECT_EQ(StrokeOrderPlaces(*store), c.places) << c.kind;
    }
}

TEST(StrokeOrderTest, StrokesNothingListsShareOneRampInPenOrder) {
    fixture::Page page;
    for (std::int16_t k = 0; k < 3; ++k)
        page.strokes.push_back({{{static_cast<std::int16_t>(100 * k), 100}}});
    auto store = testkit::ReadFirstPage(page, QINS);
    EXPECT_EQ(StrokeOrderPlaces(*store), (std::vector<double>{0.0, 0.5, 1.0}));
}

} // namespace
} // namespace qins
