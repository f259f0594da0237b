/*
 * Checks the rules that LintPage applies to a page's lines, characters and strokes. Small pages
 * are built by hand, damaged in one way, turned into a store by StoreOf and linted; Found then
 * reduces the findings to rule and place for comparison. The last test works on generated corpora
 * instead, where the planted faults are known, and compares faults and findings in both
 * directions. Strokes, characters and lines are named by their index from 0, and -1 stands where a
 * finding names none.
 */
#include "dataset/suspects/LintRules.h"

#include "tests/dataset/PageOfFixture.h"
#include "tests/support/HandwritingCorpus.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace qins::dataset {
namespace {

using fixture::Char;
using fixture::Line;
using fixture::Page;

// Three crosses side by side in one line, two strokes each: nothing to find.
Page ThreeCrosses() {
    Page page;
    Line line;
    for (int c = 0; c < 3; ++c) {
        // The crosses start at x = 100, 600 and 1100 and are 400 wide, which leaves gaps of 100.
        // Several cases rely on these numbers to make boxes meet or stay apart.
        const auto x = static_cast<std::int16_t>(100 + 500 * c);
        page.strokes.push_back(Polyline({{x, 300}, {static_cast<std::int16_t>(x + 400), 300}}));
        page.strokes.push_back(Polyline({{static_cast<std::int16_t>(x + 200), 100},
                                         {static_cast<std::int16_t>(x + 200), 500}}));
        // Cross c owns strokes 2c and 2c + 1, so the page holds strokes 0 to 5 and character 1,
        // for example, lists 2 and 3.
        const auto first = static_cast<std::int16_t>(2 * c);
        line.strokes.insert(line.strokes.end(), {first, static_cast<std::int16_t>(first + 1)});
        line.chars.push_back(Char{{0xB0, static_cast<unsigned char>(0xA1 + c)},
                                  {first, static_cast<std::int16_t>(first + 1)}});
    }
    page.lines = {line};
    return page;
}

// A finding without its Detail, whose wording is not compared. Rule is a view that does not own
// its text, and PrintTo lets a failed comparison show the values in words.
struct Expected {
    std::string_view Rule;
    std::int32_t Line, Char, Stroke;
    bool operator==(const Expected&) const = default;
    friend void PrintTo(const Expected& e, std::ostream* out) {
        *out << e.Rule << " line " << e.Line << " char " << e.Char << " stroke " << e.Stroke;
    }
};

// Keeps the findings in the order they came, so the comparisons check that order too. Detail is
// left out of the result but must at least hold some text.
std::vector<Expected> Found(const std::vector<LintFinding>& findings) {
    std::vector<Expected> found;
    for (const LintFinding& f : findings) {
        EXPECT_FALSE(f.Detail.empty()) << f.Rule;
        found.push_back({f.Rule, f.Line, f.Char, f.Stroke});
    }
    return found;
}

TEST(LintRulesTest, EachRuleFindsItsFault) {
    struct Case {
        const char* name;
        std::function<void(Page&)> change;
        std::vector<Expected> expected;
        std::int32_t kind = QINS;
    };
    // The return type is spelled out because a plain lambda would return a copy, and the changes
    // to the characters would be lost.
    const auto chars = [](Page& p) -> std::vector<Char>& { return p.lines[0].chars; };
    // Taking the last stroke from the line leaves stroke 5 listed by character 2 alone: a QINS
    // page then reports both the character and the stroke, a QINL page just the stroke. Swapping
    // characters 1 and 2 gives left edges of 100, 1100 and 600, so only the step back to 600 is
    // reported, at character 2.
    const std::vector<Case> cases = {
        {"sound", [](Page&) {}, {}},
        {"line without characters",
         [](Page& p) {
             // The new stroke is the seventh, index 6, which is the one the new line lists. It
             // belongs to no character either, but the line's finding is the only one expected.
             p.lines.push_back(Line{{6}, {}}), p.strokes.push_back(Polyline({{0, 900}, {50, 900}}));
         },
         {{lint::LineWithoutCharacters, 1, -1, -1}}},
        {"character without strokes",
         [&](Page& p) {
             chars(p).push_back(Char{{0xB0, 0xB0}, {}});
         },
         {{lint::CharacterWithoutStrokes, 0, 3, -1}}},
        {"stroke in no character",
         [&](Page& p) { chars(p)[1].strokes.pop_back(); },
         {{lint::StrokeInNoCharacter, -1, -1, 3}}},
        {"stroke in no line, which a character lists",
         [](Page& p) { p.lines[0].strokes.pop_back(); },
         {{lint::StrokeNotInItsLine, 0, 2, 5}, {lint::StrokeInNoLine, -1, -1, 5}}},
        {"stroke in no line of a QINL page",
         [](Page& p) { p.lines[0].strokes.pop_back(); },
         {{lint::StrokeInNoLine, -1, -1, 5}},
         QINL},
        {"stroke in two characters",
         [&](Page& p) { chars(p)[2].strokes.push_back(0); },
         // Its box now covers the two before it as well.
         {{lint::StrokeInTwoCharacters, 0, 2, 0},
          {lint::OverlappingCharacters, 0, 2, -1},
          {lint::OverlappingCharacters, 0, 2, -1}}},
        {"characters that overlap",
         [&](Page& p) {
             // Strokes 2 and 3 form character 1, which moves from 600..1000 to 250..650 and so
             // covers part of 100..500. It still starts to the right of character 0, so the order
             // is not reported.
             for (auto& s : {2, 3})
                 for (auto& point : p.strokes[static_cast<std::size_t>(s)].points)
                     point.x = static_cast<std::int16_t>(point.x - 350);
         },
         {{lint::OverlappingCharacters, 0, 1, -1}}},
        {"characters out of order",
         [&](Page& p) { std::swap(chars(p)[1], chars(p)[2]); },
         {{lint::OutOfWritingOrder, 0, 2, -1}}},
    };
    for (const Case& c : cases) {
        // Made afresh for each case, so that one change does not carry over into the next.
        Page page = ThreeCrosses();
        c.change(page);
        EXPECT_EQ(Found(LintPage(*StoreOf(page, c.kind))), c.expected) << c.name;
    }
}

// A cut page lost its lines: its strokes in no line are one finding that counts them, not one
// a stroke; a sound page still names each stroke.
TEST(LintRulesTest, ADamagedPagesStrokesAreOneFinding) {
    Page page = ThreeCrosses();
    // The line keeps strokes 0 and 1, while characters 1 and 2 still list strokes 2 to 5.
    page.lines[0].strokes.resize(2);
    const auto sound = StoreOf(page);
    EXPECT_EQ(Found(LintPage(*sound)).size(), 4u + 4u); // not in the line, each also in its char
    auto cut = StoreOf(page);
    // The page is the same as before; the fault noted in the store is what makes the findings come
    // together.
    cut->Damage.Fault = ReadFault::CutShort;
    const std::vector<LintFinding> findings = LintPage(*cut);
    const auto inNoLine = std::ranges::count(findings, lint::StrokeInNoLine, &LintFinding::Rule);
    // Must hold before the iterator found below is dereferenced.
    ASSERT_EQ(inNoLine, 1);
    const auto one = std::ranges::find(findings, lint::StrokeInNoLine, &LintFinding::Rule);
    EXPECT_EQ(one->Stroke, -1);
    EXPECT_EQ(one->Detail, "no line lists 4 strokes of the damaged page (strokes 2 to 5)");

    page = ThreeCrosses();
    // Only stroke 5 is loose now. With a single stroke to report, the finding names it instead of
    // giving -1.
    page.lines[0].strokes.resize(5);
    auto oneCut = StoreOf(page);
    oneCut->Damage.Fault = ReadFault::CutShort;
    const std::vector<LintFinding> ofOne = LintPage(*oneCut);
    EXPECT_EQ(std::ranges::find(ofOne, lint::StrokeInNoLine, &LintFinding::Rule)->Stroke, 5);
}

// Columns written top to bottom are in order when each character is below the one before.
TEST(LintRulesTest, AColumnIsReadDownwards) {
    Page page;
    Line line;
    for (int c = 0; c < 4; ++c) {
        // The characters span y = 100..500, 600..1000, 1100..1500 and 1600..2000 at the same x, so
        // only the height can tell their order.
        const auto y = static_cast<std::int16_t>(100 + 500 * c);
        page.strokes.push_back(Polyline({{100, y}, {500, static_cast<std::int16_t>(y + 400)}}));
        line.strokes.push_back(static_cast<std::int16_t>(c));
        line.chars.push_back(Char{{0xB0, 0xA1}, {static_cast<std::int16_t>(c)}});
    }
    page.lines = {line};
    EXPECT_TRUE(LintPage(*StoreOf(page)).empty());
    // The tops now read 1600, 600, 1100, 100. Character 1 is above the one before it and so is
    // character 3, but character 2 is below character 1 and passes: each is compared with its
    // neighbour, not with the lowest so far.
    std::swap(page.lines[0].chars[0], page.lines[0].chars[3]);
    EXPECT_EQ(Found(LintPage(*StoreOf(page))),
              (std::vector<Expected>{{lint::OutOfWritingOrder, 0, 1, -1},
                                     {lint::OutOfWritingOrder, 0, 3, -1}}));
}

// LintPage knows nothing beyond its page, so the file and page are added here to match a finding
// with a planted fault.
struct PlacedFinding {
    std::size_t File;
    std::int32_t Page;
    LintFinding Finding;
};

std::vector<PlacedFinding> LintCorpus(const fixture::Corpus& corpus) {
    std::vector<PlacedFinding> all;
    ForEachPage(corpus, [&](std::size_t file, std::int32_t page, const PageStore& store) {
        for (LintFinding& finding : LintPage(store))
            all.push_back({file, page, std::move(finding)});
    });
    return all;
}

// The structure faults are found every one, and nothing is found but at a planted fault (a
// moved stroke or a split may make boxes overlap); a clean corpus has nothing to find.
TEST(LintRulesTest, FindsEveryPlantedStructureFaultAndNothingElse) {
    EXPECT_TRUE(LintCorpus(fixture::MakeCorpus({})).empty());

    fixture::FaultPlan plan;
    // These four kinds leave the structure whole, so the loop below expects no structure finding
    // for them; the two kinds planted four times are the ones the rules must find.
    plan.CodesChanged = plan.LabelSwaps = plan.StrokesMoved = plan.Splits = 3;
    plan.EmptyLines = plan.LooseStrokes = 4;
    const fixture::Corpus corpus = fixture::MakeCorpus({}, plan);
    const std::vector<PlacedFinding> findings = LintCorpus(corpus);
    const auto at = [](const PlacedFinding& f, const fixture::PlantedFault& fault) {
        return f.File == fault.File && f.Page == fault.Page;
    };
    for (const fixture::PlantedFault& fault : corpus.Faults) {
        const bool found =
            std::any_of(findings.begin(), findings.end(), [&](const PlacedFinding& f) {
                if (!at(f, fault))
                    return false;
                // An empty line is matched by its line. Any other kind of fault is tested against
                // the rule for strokes in no character, which should match just for the loose
                // strokes.
                if (fault.Kind == fixture::FaultKind::LineWithoutCharacters)
                    return f.Finding.Rule == lint::LineWithoutCharacters &&
                           f.Finding.Line == fault.Line;
                return f.Finding.Rule == lint::StrokeInNoCharacter &&
                       f.Finding.Stroke == fault.Stroke;
            });
        const bool structural = fault.Kind == fixture::FaultKind::LineWithoutCharacters ||
                                fault.Kind == fixture::FaultKind::StrokeInNoCharacter;
        EXPECT_EQ(found, structural) << fixture::FaultKindName(fault.Kind);
    }
    // The reverse direction: a finding must lie on the page of a planted fault. Its line must
    // agree as well, unless it names none, as a loose stroke's finding does.
    for (const PlacedFinding& f : findings)
        EXPECT_TRUE(std::any_of(corpus.Faults.begin(), corpus.Faults.end(),
                                [&](const fixture::PlantedFault& fault) {
                                    return at(f, fault) &&
                                           (f.Finding.Line < 0 || f.Finding.Line == fault.Line);
                                }))
            << f.Finding.Rule << " page " << f.Page << " line " << f.Finding.Line;
}

} // namespace
} // namespace qins::dataset
