/*
 * Checks that the strokes, characters and lines of a page agree with each other. One pass over the
 * lines tallies which lines and characters list each stroke, and in QINS pages also checks each
 * character and how the characters' boxes lie. A last pass over the strokes reads those tallies to
 * find strokes that nothing lists, so it must come after all the lines. Findings gather in one
 * list in the order they are met, with -1 for a line, character or stroke that a finding does not
 * name.
 */
#include "dataset/suspects/LintRules.h"

#include "dataset/suspects/StrokeInk.h"
#include "display/PageBounds.h"

#include <algorithm>
#include <optional>

namespace qins::dataset {
namespace {

// A negative Line means that no character has listed the stroke yet.
struct CharPlace {
    std::int32_t Line = -1;
    std::int32_t Char = -1;
};

// Box is empty when the strokes give no ink box; such a character takes no part in the checks of
// place.
struct CharInk {
    std::vector<std::int32_t> Strokes;
    std::optional<FileBox> Box;
};

std::string CharName(std::int32_t line, std::int32_t c) {
    return "line " + std::to_string(line) + " char " + std::to_string(c);
}

std::int64_t Area(const FileBox& box) {
    // A box one unit across still covers its edge: a flat stroke has an area.
    return (static_cast<std::int64_t>(box.Right) - box.Left + 1) *
           (static_cast<std::int64_t>(box.Bottom) - box.Top + 1);
}

// Edges count as covered, as in Area: 0 to 9 and 5 to 14 share 5 units, 0 to 9 and 10 to 19 share
// none. Both sides are tested before multiplying, since two negative ones would give a positive
// area.
std::int64_t OverlapArea(const FileBox& a, const FileBox& b) {
    const std::int64_t w =
        static_cast<std::int64_t>(std::min(a.Right, b.Right)) - std::max(a.Left, b.Left) + 1;
    const std::int64_t h =
        static_cast<std::int64_t>(std::min(a.Bottom, b.Bottom)) - std::max(a.Top, b.Top) + 1;
    return w > 0 && h > 0 ? w * h : 0;
}

// Lines run left to right, or top to bottom when their ink is much taller than wide.
bool RunsDown(const std::vector<CharInk>& chars) {
    std::optional<FileBox> all;
    for (const CharInk& c : chars)
        if (c.Box) {
            if (!all)
                all = c.Box;
            all->Left = std::min(all->Left, c.Box->Left);
            all->Top = std::min(all->Top, c.Box->Top);
            all->Right = std::max(all->Right, c.Box->Right);
            all->Bottom = std::max(all->Bottom, c.Box->Bottom);
        }
    // Exactly twice as tall is still across: with a width of 100, a height of 200 runs across and
    // 201 runs down. A line without ink counts as across.
    return all && static_cast<std::int64_t>(all->Bottom) - all->Top >
                      2 * (static_cast<std::int64_t>(all->Right) - all->Left);
}

class PageLint {
public:
    // The tallies are indexed by stroke number. EmptyLinesOfStroke takes its size from
    // LinesOfStroke, which must therefore stay declared before it.
    explicit PageLint(const PageStore& store)
        : Store(store), LinesOfStroke(static_cast<std::size_t>(StrokesInUse(store))),
          EmptyLinesOfStroke(LinesOfStroke.size()),
          FirstCharOfStroke(static_cast<std::size_t>(StrokesInUse(store))) {}

    std::vector<LintFinding> Run() {
        for (std::int32_t l = 0; l < LinesInUse(Store); ++l) {
            const TextLine& line = Store.TextLines[static_cast<std::size_t>(l)];
            const std::vector<std::int32_t> strokes =
                DistinctStrokes(Store, line.StrokeIndices, line.StrokeCount);
            for (const std::int32_t k : strokes) {
                // The strokes are distinct, so a line that lists a stroke twice counts once.
                ++LinesOfStroke[static_cast<std::size_t>(k)];
                // A line without characters is named itself, not each of its strokes.
                if (CharsInUse(line) == 0)
                    ++EmptyLinesOfStroke[static_cast<std::size_t>(k)];
            }
            // Other kinds of file are only checked for strokes that no line lists.
            if (Store.FileKind == QINS)
                LintLine(l, strokes);
        }
        LintStrokes();
        // Moves the findings out, and the tallies are not reset: a PageLint is good for one Run.
        return std::move(Findings);
    }

private:
    void Add(std::int32_t line, std::int32_t c, std::int32_t stroke, std::string_view rule,
             std::string detail) {
        Findings.push_back({line, c, stroke, rule, std::move(detail)});
    }

    void LintLine(std::int32_t l, const std::vector<std::int32_t>& lineStrokes) {
        const TextLine& line = Store.TextLines[static_cast<std::size_t>(l)];
        if (CharsInUse(line) == 0 && !lineStrokes.empty())
            Add(l, -1, -1, lint::LineWithoutCharacters,
                "lists " + std::to_string(lineStrokes.size()) + " strokes and no character");
        std::vector<CharInk> chars;
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
            CharInk& ink = chars.emplace_back();
            ink.Strokes = DistinctStrokes(Store, record.StrokeIndices, record.StrokeCount);
            ink.Box = InkBox(Store, ink.Strokes);
            LintChar(l, c, ink, lineStrokes);
        }
        // Waits for all the characters, since the writing direction is taken from the ink of the
        // whole line.
        LintPlaces(l, chars);
    }

    void LintChar(std::int32_t l, std::int32_t c, const CharInk& ink,
                  const std::vector<std::int32_t>& lineStrokes) {
        if (ink.Strokes.empty())
            Add(l, c, -1, lint::CharacterWithoutStrokes, "lists no stroke of the page");
        for (const std::int32_t k : ink.Strokes) {
            CharPlace& first = FirstCharOfStroke[static_cast<std::size_t>(k)];
            // The first holder stays on record for the whole page, so a third character with the
            // stroke is also reported against the first, even from another line.
            if (first.Line >= 0)
                Add(l, c, k, lint::StrokeInTwoCharacters,
                    "stroke " + std::to_string(k) + " is also in " +
                        CharName(first.Line, first.Char));
            else
                first = {l, c};
            // Independent of the check above: one stroke can give both findings.
            if (std::find(lineStrokes.begin(), lineStrokes.end(), k) == lineStrokes.end())
                Add(l, c, k, lint::StrokeNotInItsLine,
                    "stroke " + std::to_string(k) + " is not listed by line " + std::to_string(l));
        }
    }

    void LintPlaces(std::int32_t l, const std::vector<CharInk>& chars) {
        const bool down = RunsDown(chars);
        std::optional<std::int32_t> previous;
        for (std::size_t c = 0; c < chars.size(); ++c) {
            if (!chars[c].Box)
                continue;
            const FileBox& box = *chars[c].Box;
            // Looking only at earlier characters meets each pair once and puts the finding on the
            // later one.
            for (std::size_t e = 0; e < c; ++e) {
                if (!chars[e].Box)
                    continue;
                const std::int64_t smaller = std::min(Area(box), Area(*chars[e].Box));
                // Doubled to stay in whole numbers. Two 10 by 10 boxes, 5 units apart sideways,
                // share 50: 100 > 100 fails. At 4 units apart they share 60, and 120 > 100 is
                // reported.
                if (2 * OverlapArea(box, *chars[e].Box) > smaller)
                    Add(l, static_cast<std::int32_t>(c), -1, lint::OverlappingCharacters,
                        "its box and char " + std::to_string(e) +
                            "'s overlap by more than half of the smaller");
            }
            if (previous) {
                const FileBox& before = *chars[static_cast<std::size_t>(*previous)].Box;
                // Out of order only when its middle lies before the previous one's first edge.
                const bool behind = down ? box.Top + box.Bottom < 2 * before.Top
                                         : box.Left + box.Right < 2 * before.Left;
                // Both sides are doubled to avoid halving the middle. With the previous left edge
                // at 100, a box from 80 to 110 is behind (190 < 200), while one from 80 to 120 is
                // not.
                if (behind)
                    Add(l, static_cast<std::int32_t>(c), -1, lint::OutOfWritingOrder,
                        std::string("lies ") + (down ? "above" : "left of") + " char " +
                            std::to_string(*previous) + ", which comes before it");
            }
            // Moves on even after a misplaced character, so each is judged against its nearest
            // earlier neighbour with ink, not against the furthest reached.
            previous = static_cast<std::int32_t>(c);
        }
    }

    void LintStrokes() {
        // A damaged page lost the records that list its strokes, so that most strokes are in no
        // line: one finding for all of them says so without a line for each.
        const bool damaged = Store.Damage.Fault != ReadFault::None;
        std::vector<std::int32_t> inNoLine, inNoCharacter;
        for (std::size_t k = 0; k < LinesOfStroke.size(); ++k) {
            const auto stroke = static_cast<std::int32_t>(k);
            // Worded only for a finding: most strokes have none.
            const auto points = [&] {
                return std::to_string(PointsOfStroke(Store, stroke).size()) + " points";
            };
            if (LinesOfStroke[k] == 0) {
                if (damaged)
                    inNoLine.push_back(stroke);
                else
                    Add(-1, -1, stroke, lint::StrokeInNoLine,
                        "no line lists stroke " + std::to_string(k) + " (" + points() + ")");
            } else if (Store.FileKind == QINS && FirstCharOfStroke[k].Line < 0 &&
                       EmptyLinesOfStroke[k] < LinesOfStroke[k]) {
                // Reached only if at least one line with characters lists the stroke. When all its
                // lines are empty, each of those lines has its own finding already.
                if (damaged)
                    inNoCharacter.push_back(stroke);
                else
                    Add(-1, -1, stroke, lint::StrokeInNoCharacter,
                        "no character lists stroke " + std::to_string(k) + " (" + points() + ")");
            }
        }
        AddForDamagedPage(inNoLine, lint::StrokeInNoLine, "no line lists ");
        AddForDamagedPage(inNoCharacter, lint::StrokeInNoCharacter, "no character lists ");
    }

    // One finding about the strokes of a damaged page, in order: "no line lists 490 strokes of
    // the damaged page (strokes 10 to 499)".
    void AddForDamagedPage(const std::vector<std::int32_t>& strokes, std::string_view rule,
                           const char* lists) {
        if (strokes.empty())
            return;
        if (strokes.size() == 1) {
            // A single stroke is named in the finding; several get -1, as one finding cannot point
            // at them all.
            Add(-1, -1, strokes[0], rule,
                lists + ("stroke " + std::to_string(strokes[0]) + " of the damaged page"));
            return;
        }
        // The strokes come in ascending order, so front and back are the lowest and highest.
        // Strokes between them may be missing from the list, which is why the count is given too.
        Add(-1, -1, -1, rule,
            lists +
                (std::to_string(strokes.size()) + " strokes of the damaged page (strokes " +
                 std::to_string(strokes.front()) + " to " + std::to_string(strokes.back()) + ")"));
    }

    // Held by reference: the page must outlive the PageLint and keep its strokes while Run works.
    const PageStore& Store;
    std::vector<std::int32_t> LinesOfStroke;
    std::vector<std::int32_t> EmptyLinesOfStroke;
    std::vector<CharPlace> FirstCharOfStroke; // the first character that lists each stroke
    std::vector<LintFinding> Findings;
};

} // namespace

// A new PageLint for each call, so no tally carries over from one page to the next.
std::vector<LintFinding> LintPage(const PageStore& store) {
    return PageLint(store).Run();
}

} // namespace qins::dataset
