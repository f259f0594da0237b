// The reviewed page follows each character read through the decisions: a re-cut changes its
// strokes and never its code, a relabel its code, a merge or a deletion removes the one read,
// a split or a new character adds one that was not read.

#include "dataset/review/ReviewedPage.h"

#include "dataset/codes/CodeText.h"
#include "tests/dataset/PageOfFixture.h"

#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

// One line of 啊 阿 埃, two strokes each, and stroke 6 in no character.
fixture::Page Fixture() {
    fixture::Page page;
    for (std::int16_t s = 0; s < 7; ++s)
        page.strokes.push_back({{{static_cast<std::int16_t>(100 * s), 5},
                                 {static_cast<std::int16_t>(100 * s + 50), 90}}});
    fixture::Line line{{0, 1, 2, 3, 4, 5, 6}, {}};
    for (std::int16_t c = 0; c < 3; ++c)
        line.chars.push_back(
            {{0xB0, static_cast<unsigned char>(0xA1 + c)},
             {static_cast<std::int16_t>(2 * c), static_cast<std::int16_t>(2 * c + 1)}});
    page.lines = {line};
    return page;
}

ReviewEntry Decision(ReviewAction action, std::int32_t character) {
    ReviewEntry d;
    d.Seq = 1;
    d.Action = action;
    d.Char = character;
    return d;
}

// The marks as "char:what", what being r (re-cut), l (relabelled from old), a (added), f.
std::string Marks(const ReviewedPage& page) {
    std::string text;
    for (const ReviewMark& m : page.Marks()) {
        text += (text.empty() ? "" : " ") + std::to_string(m.Char.Char) + ":";
        text += std::string(m.Recut ? "r" : "") + (m.Added ? "a" : "") + (m.Flagged ? "f" : "");
        if (m.Relabelled)
            text += "l" + CodeHex(m.Old);
    }
    for (const CharRef gone : page.Removed())
        text += " -" + std::to_string(gone.Char);
    return text;
}

TEST(ReviewedPageTest, EachCharacterIsFollowedThroughTheDecisions) {
    ReviewEntry moved = Decision(ReviewAction::MoveStrokes, 1);
    moved.Strokes = {2};
    moved.To = 0;
    ReviewEntry relabel = Decision(ReviewAction::Relabel, 1);
    relabel.Old = {0xB0, 0xA2};
    relabel.New = {0xB0, 0xC9};
    ReviewEntry split = Decision(ReviewAction::Split, 2);
    split.Strokes = {5};
    split.New = {0xB0, 0xA3};
    ReviewEntry added = Decision(ReviewAction::NewChar, 3);
    added.Strokes = {6};
    added.New = {0xC4, 0xE3};
    ReviewEntry flag = Decision(ReviewAction::Flag, 1);
    flag.Category = "other";
    const struct {
        const char* name;
        std::vector<ReviewEntry> decisions;
        std::string marks;
        std::optional<CharRef> second; // what the second character read became
    } cases[] = {
        // The stroke's character read had another code: no relabel for all that.
        {"a stroke moved to the previous", {moved}, "0:r 1:r", CharRef{0, 1}},
        {"a relabel", {relabel}, "1:lb0a2", CharRef{0, 1}},
        {"a merge keeps one of the two",
         {Decision(ReviewAction::Merge, 0)},
         "0:r -1",
         std::nullopt},
        {"a split adds one after", {split}, "2:r 3:ra", CharRef{0, 1}},
        {"a new character of a stroke in none", {added}, "3:ra", CharRef{0, 1}},
        {"a deletion", {Decision(ReviewAction::DeleteChar, 0)}, " -0", CharRef{0, 0}},
        {"a flag after a deletion marks the character it names",
         {Decision(ReviewAction::DeleteChar, 0), flag},
         "1:f -0",
         CharRef{0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = StoreOf(Fixture());
        shown->ViewScale = 1.5;
        std::vector<const ReviewEntry*> decisions;
        for (const ReviewEntry& d : c.decisions)
            decisions.push_back(&d);
        ReviewedPage page;
        page.Build(*shown, decisions);
        EXPECT_TRUE(page.Problems().empty());
        EXPECT_EQ(Marks(page), c.marks);
        EXPECT_EQ(page.ReviewedAs({0, 1}), c.second);
        if (c.second) {
            EXPECT_EQ(page.ReadAs(*c.second), std::optional(CharRef{0, 1}));
        }
    }
}

} // namespace
} // namespace qins::dataset
