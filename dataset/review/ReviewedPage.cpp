/*
 * Rebuilds a page as a review's decisions leave it, on a copy, and lists how its characters differ
 * from those read. Build refills the copy, applies the decisions in order and lets Follow keep
 * Origins in step, then collects the flags and compares the result with the shown page. Origins
 * gives, for each character of a reviewed line, its position in the line as read, or -1 when a
 * decision made it. ReadAs, ReviewedAs and the marks all rest on that table, so it must change
 * exactly as the characters do. Fits tries a further decision on a second page and leaves the
 * reviewed one alone.
 */
#include "dataset/review/ReviewedPage.h"

#include "dataset/review/ReviewEdits.h"
#include "dataset/review/ReviewState.h"
#include "display/PageGeometry.h"
#include "sample/PageStore.h"

#include <algorithm>
#include <cstring>

namespace qins::dataset {
namespace {

std::vector<std::int16_t> ListOf(const CharRecord& character) {
    if (character.StrokeIndices == nullptr || character.StrokeCount <= 0)
        return {};
    std::vector<std::int16_t> list(character.StrokeIndices.get(),
                                   character.StrokeIndices.get() + character.StrokeCount);
    // Sorted so that two lists holding the same strokes in a different order compare equal.
    std::sort(list.begin(), list.end());
    return list;
}

// Keeps a null list null, and gives a list with a count of zero or less an empty array of its own.
StrokeIndexList CopyList(const std::int16_t* list, std::int16_t count) {
    if (list == nullptr)
        return nullptr;
    StrokeIndexList copy(new std::int16_t[static_cast<std::size_t>(std::max<int>(count, 0))]);
    std::copy(list, list + std::max<int>(count, 0), copy.get());
    return copy;
}

// Whether the line's characters are those read: the same codes and stroke lists, in order.
bool SameCharacters(const TextLine& line, const TextLine& read) {
    if (line.CharCount != read.CharCount)
        return false;
    for (std::int32_t c = 0; c < line.CharCount; ++c) {
        const CharRecord& a = line.Chars[static_cast<std::size_t>(c)];
        const CharRecord& b = read.Chars[static_cast<std::size_t>(c)];
        // The counts are compared before the lists, so one length serves both. A positive count
        // with a null list on either side makes the characters differ, which also keeps the
        // comparison from reading through null.
        if (a.Code[0] != b.Code[0] || a.Code[1] != b.Code[1] || a.StrokeCount != b.StrokeCount ||
            (a.StrokeCount > 0 &&
             (a.StrokeIndices == nullptr || b.StrokeIndices == nullptr ||
              !std::equal(a.StrokeIndices.get(), a.StrokeIndices.get() + a.StrokeCount,
                          b.StrokeIndices.get()))))
            return false;
    }
    return true;
}

// Copies what the review's edits and the drawing of boxes read of a page: the strokes, their
// points when withInk, the lines and characters with their codes and lists, the origin and
// scale.
void CopyPageForReview(const PageStore& from, PageStore& to, bool withInk) {
    // Frees the lists of every line, not only of those about to be filled, so that nothing of a
    // longer page copied earlier stays behind a shorter one.
    for (TextLine& line : to.TextLines) {
        line.StrokeIndices.reset();
        for (CharRecord& character : line.Chars)
            character.StrokeIndices.reset();
    }
    to.FileOpen = from.FileOpen;
    to.FileKind = from.FileKind;
    to.PageCounter = from.PageCounter;
    to.PageNumber = from.PageNumber;
    to.StrokeCount = from.StrokeCount;
    const auto strokes = static_cast<std::size_t>(std::max(from.StrokeCount, 0));
    // Without ink the target keeps whatever points it had, so its strokes must not be drawn or
    // measured after such a copy.
    if (withInk) {
        std::copy_n(from.StrokePointCounts.begin(), strokes, to.StrokePointCounts.begin());
        std::copy_n(from.StrokeStarts.begin(), strokes, to.StrokeStarts.begin());
        // The points to copy reach to the furthest end of a stroke: starts 0 and 40 with counts 40
        // and 25 need 65. Negative starts and counts are taken as 0, and the total is capped at
        // MaxPoints.
        std::size_t points = 0;
        for (std::size_t s = 0; s < strokes; ++s)
            points = std::max<std::size_t>(
                points, static_cast<std::size_t>(std::max(from.StrokeStarts[s], 0)) +
                            static_cast<std::size_t>(std::max(from.StrokePointCounts[s], 0)));
        std::copy_n(from.InkPoints.begin(), std::min<std::size_t>(points, MaxPoints),
                    to.InkPoints.begin());
    }
    to.LineCount = from.LineCount;
    for (std::int32_t l = 0; l < from.LineCount; ++l) {
        const TextLine& line = from.TextLines[static_cast<std::size_t>(l)];
        TextLine& copy = to.TextLines[static_cast<std::size_t>(l)];
        copy.StrokeCount = line.StrokeCount;
        copy.StrokeIndices = CopyList(line.StrokeIndices.get(), line.StrokeCount);
        copy.CharCount = line.CharCount;
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            CharRecord& slot = copy.Chars[static_cast<std::size_t>(c)];
            std::memcpy(slot.Code, character.Code, sizeof slot.Code);
            slot.StrokeCount = character.StrokeCount;
            slot.StrokeIndices = CopyList(character.StrokeIndices.get(), character.StrokeCount);
            slot.Box = character.Box;
        }
    }
    to.DrawOrigin = from.DrawOrigin;
    to.ViewScale = from.ViewScale;
    to.SpacingApplied = from.SpacingApplied;
}

} // namespace

ReviewedPage::ReviewedPage() : Copy(new PageStore), Trial(new PageStore) {}

ReviewedPage::~ReviewedPage() = default;

// A damaged page stops after the copy and the starting Origins: it is shown as read, with no
// decisions applied, no refusals, no flags and no marks.
void ReviewedPage::Build(const PageStore& shown, const std::vector<const ReviewEntry*>& decisions) {
    CopyPageForReview(shown, *Copy, true);
    Refused.clear();
    Flags.clear();
    Found.clear();
    Gone.clear();
    Origins.assign(static_cast<std::size_t>(std::max(shown.LineCount, 0)), {});
    // Each line starts as 0, 1, 2 and so on, every character being its own origin.
    for (std::int32_t l = 0; l < shown.LineCount; ++l)
        for (std::int32_t c = 0; c < shown.TextLines[static_cast<std::size_t>(l)].CharCount; ++c)
            Origins[static_cast<std::size_t>(l)].push_back(c);
    // Decisions are made on whole pages only, as apply reads them.
    if (shown.Damage.Fault != ReadFault::None)
        return;
    // Order matters, because a decision's Line and Char are positions on the page as the decisions
    // before it left it. A refused decision is reported and not followed, so Origins takes no step
    // for it.
    for (const ReviewEntry* decision : decisions) {
        std::string problem;
        if (ApplyDecision(*Copy, *decision, problem))
            Follow(*decision);
        else
            Refused.push_back("decision " + std::to_string(decision->Seq) + ": " + problem);
    }
    for (const ReviewEntry* flag : FlagsInForce(decisions))
        Flags.push_back(*flag);
    FindMarks(shown);
}

// Repeats on Origins what the edit did to the line's characters. From 0, 1, 2 a split of character
// 1 gives 0, 1, -1, 2; a merge at 0 then gives 0, -1, 2, and read character 1 has no place any
// more.
void ReviewedPage::Follow(const ReviewEntry& d) {
    if (d.Action == ReviewAction::Undo || d.Line < 0 ||
        static_cast<std::size_t>(d.Line) >= Origins.size())
        return;
    std::vector<std::int32_t>& line = Origins[static_cast<std::size_t>(d.Line)];
    // Clamped so that an insertion after the last character lands at the end of the line. The
    // clamp can yield end(), which must not be erased, hence the size tests before both erases.
    const auto at = [&line](std::int32_t k) {
        return line.begin() +
               std::clamp<std::ptrdiff_t>(k, 0, static_cast<std::ptrdiff_t>(line.size()));
    };
    switch (d.Action) {
    case ReviewAction::MoveStrokes:
        // Only a move without a target adds a character, directly after Char; with one, the
        // positions stay as they are.
        if (!d.To)
            line.insert(at(d.Char + 1), -1);
        break;
    case ReviewAction::Split:
        line.insert(at(d.Char + 1), -1);
        break;
    case ReviewAction::NewChar:
        // The new character takes position Char itself and pushes the one there along, unlike a
        // split, which inserts after it.
        line.insert(at(d.Char), -1);
        break;
    case ReviewAction::Merge:
        // The merged character keeps the origin of the first of the two; that of the second is
        // dropped.
        if (d.Char + 1 < static_cast<std::int32_t>(line.size()))
            line.erase(at(d.Char + 1));
        break;
    case ReviewAction::DeleteChar:
        if (d.Char < static_cast<std::int32_t>(line.size()))
            line.erase(at(d.Char));
        break;
    default:
        break;
    }
}

// Trial is refilled from the reviewed page on each call, so an earlier trial leaves no trace and
// the answer holds for the page as last built.
bool ReviewedPage::Fits(const ReviewEntry& decision, std::string& problem) {
    // The edits read the strokes' count and the lists, never the points.
    CopyPageForReview(*Copy, *Trial, false);
    return ApplyDecision(*Trial, decision, problem);
}

std::optional<CharRef> ReviewedPage::ReadAs(CharRef reviewed) const {
    if (reviewed.Line < 0 || static_cast<std::size_t>(reviewed.Line) >= Origins.size())
        return std::nullopt;
    const std::vector<std::int32_t>& line = Origins[static_cast<std::size_t>(reviewed.Line)];
    // A character made by a decision has origin -1 and so no counterpart on the page as read.
    if (reviewed.Char < 0 || static_cast<std::size_t>(reviewed.Char) >= line.size() ||
        line[static_cast<std::size_t>(reviewed.Char)] < 0)
        return std::nullopt;
    return CharRef{reviewed.Line, line[static_cast<std::size_t>(reviewed.Char)]};
}

std::optional<CharRef> ReviewedPage::ReviewedAs(CharRef read) const {
    if (read.Line < 0 || static_cast<std::size_t>(read.Line) >= Origins.size())
        return std::nullopt;
    const std::vector<std::int32_t>& line = Origins[static_cast<std::size_t>(read.Line)];
    // Insertions only add -1, so a read position occurs at most once and the first match is the
    // only one. It is missing when the character was deleted or merged into its neighbour.
    const auto found = std::find(line.begin(), line.end(), read.Char);
    if (found == line.end())
        return std::nullopt;
    return CharRef{read.Line, static_cast<std::int32_t>(found - line.begin())};
}

void ReviewedPage::FindMarks(const PageStore& shown) {
    Found.clear();
    Gone.clear();
    if (Copy->FileKind != QINS || Copy->StrokeCount <= 0)
        return;
    // The boxes copied from the shown page may no longer fit the edited stroke lists, so they are
    // computed again on the copy.
    ComputeCharBoxes(*Copy);
    ComputeLabelBoxes(*Copy);
    for (std::int32_t l = 0; l < Copy->LineCount && l < shown.LineCount; ++l) {
        const TextLine& line = Copy->TextLines[static_cast<std::size_t>(l)];
        const TextLine& read = shown.TextLines[static_cast<std::size_t>(l)];
        const std::vector<std::int32_t>& origins = Origins[static_cast<std::size_t>(l)];
        // Done before the skip below, so lost characters are gathered for every line. After
        // deleting character 1 of three, the origins are 0 and 2 and position 1 is recorded as
        // gone.
        for (std::int32_t k = 0; k < read.CharCount; ++k)
            if (std::find(origins.begin(), origins.end(), k) == origins.end())
                Gone.push_back({l, k});
        const bool flagged = std::any_of(Flags.begin(), Flags.end(),
                                         [l](const ReviewEntry& flag) { return flag.Line == l; });
        // A flag changes neither codes nor strokes, so a flagged line has to be looked at even
        // when its characters are the same.
        if (!flagged && SameCharacters(line, read))
            continue;
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            const std::int32_t origin = static_cast<std::size_t>(c) < origins.size()
                                            ? origins[static_cast<std::size_t>(c)]
                                            : -1;
            ReviewMark mark;
            mark.Char = {l, c};
            // An added character has nothing to be compared with and counts as recut too.
            if (origin < 0 || origin >= read.CharCount) {
                mark.Added = true;
                mark.Recut = true;
            } else {
                // Compared through its origin, not its position: after character 0 is deleted, the
                // one now at 0 is held against read character 1, so merely shifting along earns no
                // mark.
                const CharRecord& was = read.Chars[static_cast<std::size_t>(origin)];
                mark.Recut = ListOf(was) != ListOf(character);
                if (was.Code[0] != character.Code[0] || was.Code[1] != character.Code[1]) {
                    // Old keeps the label as read, since the copy now holds only the new one.
                    mark.Relabelled = true;
                    mark.Old[0] = was.Code[0];
                    mark.Old[1] = was.Code[1];
                }
            }
            for (const ReviewEntry& flag : Flags)
                mark.Flagged = mark.Flagged || (flag.Line == l && flag.Char == c);
            if (mark.Recut || mark.Relabelled || mark.Flagged)
                Found.push_back(mark);
        }
    }
}

} // namespace qins::dataset
