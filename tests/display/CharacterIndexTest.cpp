#include "display/CharacterIndex.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace qins {
namespace {

constexpr CharBox NoInk{100000.0f, -100000.0f, -100000.0f, 100000.0f};

std::unique_ptr<PageStore> PageOfBoxes(const std::vector<std::vector<CharBox>>& lines) {
    auto store = std::make_unique<PageStore>();
    store->LineCount = static_cast<std::int32_t>(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        store->TextLines[l].CharCount = static_cast<std::int16_t>(lines[l].size());
        for (std::size_t c = 0; c < lines[l].size(); ++c)
            store->TextLines[l].Chars[c].Box = lines[l][c];
    }
    return store;
}

TEST(CharacterIndexTest, FindsTheCharacterWhoseBoxHoldsThePoint) {
    // Line 0: two boxes side by side. Line 1: a box, a smaller one inside it, the same smaller
    // one again, and a character without ink.
    const auto store =
        PageOfBoxes({{{10, 30, -20, -50}, {40, 60, -20, -50}},
                     {{200, 260, -20, -80}, {220, 240, -30, -60}, {220, 240, -30, -60}, NoInk}});
    CharacterIndex index;
    index.Build(*store);
    const struct {
        const char* name;
        double x, y, tolerance;
        std::optional<CharRef> found;
    } cases[] = {
        {"inside", 20, -30, 0, CharRef{0, 0}},
        {"on the left edge", 10, -30, 0, CharRef{0, 0}},
        {"on a corner", 30, -20, 0, CharRef{0, 0}},
        {"on the lower edge of the second", 50, -50, 0, CharRef{0, 1}},
        {"just outside", 30.01, -30, 0, std::nullopt},
        {"just outside, within the tolerance", 30.01, -30, 0.1, CharRef{0, 0}},
        {"between two boxes", 35, -30, 0, std::nullopt},
        {"above the line", 20, 0, 0, std::nullopt},
        {"overlapping: the smaller, the first of equals", 230, -40, 0, CharRef{1, 1}},
        {"in the larger only", 205, -70, 0, CharRef{1, 0}},
        {"where the box without ink would start", 100000, 100000, 0, std::nullopt},
        {"at the origin", 0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.Find(c.x, c.y, c.tolerance), c.found) << c.name;
    EXPECT_EQ(index.InLineOrder().size(), 6u);
    EXPECT_EQ(index.InLineOrder()[5], (CharRef{1, 3}));
}

// A capacity page of boxes on a grid, and one box as wide as the page under them all: every
// box is found at its centre, and the wide one between them.
TEST(CharacterIndexTest, CapacityPageAndAPageWideBox) {
    std::vector<std::vector<CharBox>> lines(MaxLines);
    for (int l = 0; l < MaxLines; ++l)
        for (int c = 0; c < (l == 0 ? MaxCharsPerLine - 1 : MaxCharsPerLine); ++c) {
            const auto left = static_cast<float>(c * 10), top = static_cast<float>(-l * 20);
            lines[static_cast<std::size_t>(l)].push_back({left, left + 8, top, top - 16});
        }
    lines[0].push_back({-5, 2005, 5, -2005});
    const auto store = PageOfBoxes(lines);
    CharacterIndex index;
    index.Build(*store);
    for (int l = 0; l < MaxLines; l += 7)
        for (int c = 0; c < MaxCharsPerLine - 1; c += 3)
            ASSERT_EQ(index.Find(c * 10 + 4, -l * 20 - 8), (CharRef{l, c})) << l << " " << c;
    EXPECT_EQ(index.Find(9, -8), (CharRef{0, MaxCharsPerLine - 1}));
    EXPECT_EQ(index.Find(2004, -2004), (CharRef{0, MaxCharsPerLine - 1}));
    EXPECT_EQ(index.Find(2006, 0), std::nullopt);
}

// A QINL page has no characters, and an empty page nothing at all.
TEST(CharacterIndexTest, NothingToFindWithoutCharacters) {
    auto store = PageOfBoxes({{{10, 30, -20, -50}}});
    store->FileKind = QINL;
    CharacterIndex index;
    index.Build(*store);
    EXPECT_EQ(index.Find(20, -30), std::nullopt);
    EXPECT_TRUE(index.InLineOrder().empty());
}

} // namespace
} // namespace qins
