/*
 * Tests page comparison by editing a small hand-made page and checking the exact list of changes
 * reported. FourCharacters builds the same page for both sides, a case's edits alter one or both
 * copies, and Compared encodes them, reads them back from stores and turns the result of
 * ComparePages into text through Brief. Expected strings depend on the order of the changes and on
 * zero-based stroke and character indices. Strokes are paired by their points rather than by
 * index, so an edit that shifts indices must also update the lists that refer to them.
 */
#include "dataset/review/PageDiff.h"

#include "tests/support/SampleFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

using namespace fixture;

// A line of four characters, two strokes each, then a stroke no character lists.
Page FourCharacters() {
    Page page;
    page.number = 4;
    // Stroke 3, for example, has the points (30, 5) and (7, 3). No two strokes share their points,
    // so a stroke pairs with exactly one of the other page until a case adds a copy.
    for (std::int16_t s = 0; s < 9; ++s)
        page.strokes.push_back({{{static_cast<std::int16_t>(10 * s), 5}, {7, s}}});
    Line line;
    for (std::int16_t s = 0; s < 9; ++s)
        line.strokes.push_back(s);
    const unsigned char codes[4][2] = {{0xB0, 0xA1}, {0xB0, 0xA2}, {0xB0, 0xA3}, {0xB0, 0xA4}};
    // Character c takes strokes 2c and 2c + 1, so the last one takes 6 and 7, and stroke 8 stays
    // in the line alone.
    for (std::int16_t c = 0; c < 4; ++c)
        line.chars.push_back(
            {{codes[c][0], codes[c][1]},
             {static_cast<std::int16_t>(2 * c), static_cast<std::int16_t>(2 * c + 1)}});
    page.lines = {line};
    return page;
}

// The change in a form that names every field that matters to it.
std::string Brief(const PageChange& c) {
    std::string text(ChangeName(c.What));
    const auto field = [&](const char* name, std::int64_t value) {
        text += std::string(" ") + name + "=" + std::to_string(value);
    };
    switch (c.What) {
    case PageChange::Kind::PageNumber:
    case PageChange::Kind::Strokes:
    case PageChange::Kind::Lines:
    case PageChange::Kind::Chars:
        field("old", c.Old);
        field("new", c.New);
        break;
    case PageChange::Kind::Code:
        field("char", c.Char);
        field("new_char", c.NewChar);
        // The first byte is the high one: 0xB0 and 0xC0 print as 45248.
        field("new_code", c.NewCode[0] << 8 | c.NewCode[1]);
        break;
    case PageChange::Kind::CharAdded:
        field("new_char", c.NewChar);
        break;
    case PageChange::Kind::CharRemoved:
        field("char", c.Char);
        break;
    case PageChange::Kind::Cut:
        // A cut names the stroke by its index in the second page, while char is an index in the
        // first page and new_char one in the second. A character of -1 means that the stroke
        // belongs to none on that side.
        field("stroke", c.NewStroke);
        field("char", c.Char);
        field("new_char", c.NewChar);
        break;
    // With nothing removed or added the text is the bare name, which is what a mere change of
    // stroke order in the line gives.
    case PageChange::Kind::LineStrokes:
        for (const auto s : c.Removed)
            field("removed", s);
        for (const auto s : c.Added)
            field("added", s);
        break;
    // Strokes added, removed or moved end here, with -1 on the side where the stroke has no
    // counterpart.
    default:
        field("stroke", c.Stroke);
        field("new_stroke", c.NewStroke);
    }
    return text;
}

std::vector<std::string> Compared(const Page& before, const Page& after) {
    auto a = StoreWithFile(Encode({QINS, 54, {before}}), QINS);
    auto b = StoreWithFile(Encode({QINS, 54, {after}}), QINS);
    ReadNextRecord(*a);
    ReadNextRecord(*b);
    std::vector<std::string> briefs;
    for (const PageChange& change : ComparePages(*a, *b))
        briefs.push_back(Brief(change));
    // The briefs are strings of their own by now, so the lists can go before they are returned.
    ReleasePageLists(*a);
    ReleasePageLists(*b);
    return briefs;
}

TEST(PageDiffTest, NamesWhatADecisionChangedAndNothingElse) {
    using Edit = std::function<void(Page&)>;
    const auto chars = [](Page& page) -> std::vector<Char>& { return page.lines[0].chars; };
    // Puts count strokes of one point in front of the rest, which keep their numbers in the
    // lists of the line and its characters.
    const auto strokesInFront = [](Page& p, std::int16_t count) {
        // Counting down while inserting at the front leaves the new strokes in rising order: for a
        // count of 2, (1, 0) is stroke 0 and (1, 1) is stroke 1. Neither is put in the line, so no
        // line change is expected for them.
        for (std::int16_t n = count; n-- > 0;)
            p.strokes.insert(p.strokes.begin(), Stroke{{{1, n}}});
        for (auto& s : p.lines[0].strokes)
            s = static_cast<std::int16_t>(s + count);
        for (Char& c : p.lines[0].chars)
            for (auto& s : c.strokes)
                s = static_cast<std::int16_t>(s + count);
    };
    // The last stroke, which no character lists, once more after it.
    const auto lastTwice = [](Page& p) {
        p.strokes.push_back(p.strokes.back());
        // The size already includes the copy, so the index is 9 on an unedited page.
        p.lines[0].strokes.push_back(static_cast<std::int16_t>(p.strokes.size() - 1));
    };
    const struct {
        const char* name;
        Edit edit;
        std::vector<std::string> expected;
        // Cases that give no fourth member compare against the untouched page.
        Edit editBefore = [](Page&) {};
    } cases[] = {
        {"nothing", [](Page&) {}, {}},
        {"page number", [](Page& p) { p.number = 5; }, {"page-number old=4 new=5"}},
        {"relabel",
         [&](Page& p) { chars(p)[2].code[1] = 0xC0; },
         {"code char=2 new_char=2 new_code=45248"}},
        {"a stroke to the next character",
         [&](Page& p) {
             chars(p)[1].strokes = {2};
             chars(p)[2].strokes = {3, 4, 5};
         },
         {"cut stroke=3 char=1 new_char=2"}},
        {"split: the new character takes the second stroke",
         [&](Page& p) {
             // Characters 2 and 3 become 3 and 4 here, yet their strokes are not expected as cuts:
             // a shifted index alone is no change.
             chars(p)[1].strokes = {2};
             chars(p).insert(chars(p).begin() + 2, Char{{0xB1, 0xA1}, {3}});
         },
         {"chars old=4 new=5", "char-added new_char=2", "cut stroke=3 char=1 new_char=2"}},
        {"merge of the first two characters",
         [&](Page& p) {
             chars(p)[0].strokes = {0, 1, 2, 3};
             chars(p).erase(chars(p).begin() + 1);
         },
         {"chars old=4 new=3", "char-removed char=1", "cut stroke=2 char=1 new_char=0",
          "cut stroke=3 char=1 new_char=0"}},
        {"an unlisted stroke removed",
         [](Page& p) {
             p.strokes.pop_back();
             p.lines[0].strokes.pop_back();
         },
         {"strokes old=9 new=8", "stroke-removed stroke=8 new_stroke=-1",
          "line-strokes removed=8"}},
        {"a stroke added in front renumbers the rest without moving them",
         [&](Page& p) { strokesInFront(p, 1); },
         {"strokes old=9 new=10", "stroke-added stroke=-1 new_stroke=0"}},
        // Each stroke of either page stands for one of the other at most.
        {"a stroke written twice in the second page is matched once and added once",
         [&](Page& p) {
             // The inserted stroke takes index 8 and pushes the old last stroke to 9, so the
             // line's last entry must follow it. The copy then lands at 10, and old stroke 8 pairs
             // with the first of the two equal ones, 9.
             p.strokes.insert(p.strokes.end() - 1, Stroke{{{1, 1}}});
             p.lines[0].strokes.back() = 9;
             lastTwice(p);
         },
         {"strokes old=9 new=11", "stroke-added stroke=-1 new_stroke=8",
          "stroke-added stroke=-1 new_stroke=10", "line-strokes added=10"}},
        {"a stroke written twice in the first page is matched once and removed once",
         [&](Page& p) { strokesInFront(p, 2); },
         {"strokes old=10 new=11", "stroke-removed stroke=9 new_stroke=-1",
          "stroke-added stroke=-1 new_stroke=0", "stroke-added stroke=-1 new_stroke=1",
          "line-strokes removed=9"},
         lastTwice},
        {"two strokes swapped",
         [](Page& p) { std::swap(p.strokes[8], p.strokes[7]); },
         {"stroke-moved stroke=7 new_stroke=8", "line-strokes", "cut stroke=7 char=-1 new_char=3",
          "cut stroke=8 char=3 new_char=-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page before = FourCharacters();
        c.editBefore(before);
        Page after = FourCharacters();
        c.edit(after);
        // Comparing whole vectors also fails on an extra change or a different order.
        EXPECT_EQ(Compared(before, after), c.expected);
    }
}

} // namespace
} // namespace qins::dataset
