/*
 * Keeps a second copy of the page shown, makes the review's decisions on it, and lists how its
 * characters then differ from the page as read. Build copies the page, applies the decisions in
 * order, gathers the flags in force and lets FindMarks compare the two pages line by line. Fits
 * tries one further decision on a third store, filled afresh from the copy, so it answers for the
 * page as Build left it and changes nothing there. Build therefore has to run before Fits, and
 * again whenever the decisions or the page shown change.
 */
#include "app/review/ReviewedPage.h"

#include "dataset/ReviewEdits.h"
#include "dataset/ReviewState.h"
#include "display/PageGeometry.h"
#include "sample/PageStore.h"

#include <algorithm>
#include <cstring>

using qins::PageStore;
using qins::dataset::ReviewAction;
using qins::dataset::ReviewEntry;

namespace {

std::vector<std::int16_t> ListOf(const qins::CharRecord& character) {
    // A character without strokes gives an empty list, so two such characters compare equal in
    // FindMarks.
    if (character.StrokeIndices == nullptr || character.StrokeCount <= 0)
        return {};
    std::vector<std::int16_t> list(character.StrokeIndices.get(),
                                   character.StrokeIndices.get() + character.StrokeCount);
    // FindMarks compares these lists whole and searches them by halves, and both need one fixed
    // order: {3, 1} and {1, 3} are the same strokes.
    std::sort(list.begin(), list.end());
    return list;
}

// Gives the copy a list of its own, so that editing it cannot reach the page shown. A null list
// stays null, and a negative count copies nothing.
qins::StrokeIndexList CopyList(const std::int16_t* list, std::int16_t count) {
    if (list == nullptr)
        return nullptr;
    qins::StrokeIndexList copy(new std::int16_t[static_cast<std::size_t>(std::max<int>(count, 0))]);
    std::copy(list, list + std::max<int>(count, 0), copy.get());
    return copy;
}

// Whether the line's characters are those read: the same codes and stroke lists, in order.
bool SameCharacters(const qins::TextLine& line, const qins::TextLine& read) {
    if (line.CharCount != read.CharCount)
        return false;
    for (std::int32_t c = 0; c < line.CharCount; ++c) {
        const qins::CharRecord& a = line.Chars[static_cast<std::size_t>(c)];
        const qins::CharRecord& b = read.Chars[static_cast<std::size_t>(c)];
        // Lists are compared here in their stored order. One that is merely reordered counts as
        // different, which only sends the line on to the comparison of sorted lists in FindMarks,
        // where it earns no mark.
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
    // The store is reused, and the loops below fill only the lines and characters this page has.
    // Without the reset, slots past them would keep the lists of a page copied earlier.
    for (qins::TextLine& line : to.TextLines) {
        line.StrokeIndices.reset();
        for (qins::CharRecord& character : line.Chars)
            character.StrokeIndices.reset();
    }
    to.FileOpen = from.FileOpen;
    to.FileKind = from.FileKind;
    to.PageCounter = from.PageCounter;
    to.PageNumber = from.PageNumber;
    to.StrokeCount = from.StrokeCount;
    const auto strokes = static_cast<std::size_t>(std::max(from.StrokeCount, 0));
    if (withInk) {
        std::copy_n(from.StrokePointCounts.begin(), strokes, to.StrokePointCounts.begin());
        std::copy_n(from.StrokeStarts.begin(), strokes, to.StrokeStarts.begin());
        // Strokes need not lie in order among the points, so the furthest end decides how many to
        // copy: starts 0 and 10 with counts 10 and 5 give 15. The copy stops at MaxPoints.
        std::size_t points = 0;
        for (std::size_t s = 0; s < strokes; ++s)
            points = std::max<std::size_t>(
                points, static_cast<std::size_t>(std::max(from.StrokeStarts[s], 0)) +
                            static_cast<std::size_t>(std::max(from.StrokePointCounts[s], 0)));
        std::copy_n(from.InkPoints.begin(), std::min<std::size_t>(points, qins::MaxPoints),
                    to.InkPoints.begin());
    }
    to.LineCount = from.LineCount;
    for (std::int32_t l = 0; l < from.LineCount; ++l) {
        const qins::TextLine& line = from.TextLines[static_cast<std::size_t>(l)];
        qins::TextLine& copy = to.TextLines[static_cast<std::size_t>(l)];
        copy.StrokeCount = line.StrokeCount;
        copy.StrokeIndices = CopyList(line.StrokeIndices.get(), line.StrokeCount);
        copy.CharCount = line.CharCount;
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            const qins::CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            qins::CharRecord& slot = copy.Chars[static_cast<std::size_t>(c)];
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

// Both stores are allocated once and used again by each Build and Fits.
ReviewedPage::ReviewedPage() : Copy(new PageStore), Trial(new PageStore) {}

// Defined here because the header only declares PageStore, and deleting the stores needs the whole
// type.
ReviewedPage::~ReviewedPage() = default;

void ReviewedPage::Build(const PageStore& shown, const std::vector<const ReviewEntry*>& decisions) {
    CopyPageForReview(shown, *Copy, true);
    // Emptied before the damage check, so that a damaged page does not show the problems, flags or
    // marks of the page before it.
    Refused.clear();
    Flags.clear();
    Found.clear();
    // Decisions are made on whole pages only, as apply reads them.
    if (shown.Damage.Fault != qins::ReadFault::None)
        return;
    // Each decision meets the page as the earlier ones left it, so their order matters. A refused
    // one is noted by its number and the rest still run.
    for (const ReviewEntry* decision : decisions) {
        std::string problem;
        if (!qins::dataset::ApplyDecision(*Copy, *decision, problem))
            Refused.push_back("decision " + std::to_string(decision->Seq) + ": " + problem);
    }
    // Kept by value, so the flags do not depend on the caller's entries living on after Build.
    for (const ReviewEntry* flag : qins::dataset::FlagsInForce(decisions))
        Flags.push_back(*flag);
    FindMarks(shown);
}

// ApplyDecision works on the store it is given, hence the spare one. It is refilled on each call,
// so one trial cannot influence the next.
bool ReviewedPage::Fits(const ReviewEntry& decision, std::string& problem) {
    // The edits read the strokes' count and the lists, never the points.
    CopyPageForReview(*Copy, *Trial, false);
    return qins::dataset::ApplyDecision(*Trial, decision, problem);
}

void ReviewedPage::FindMarks(const PageStore& shown) {
    Found.clear();
    if (Copy->FileKind != qins::QINS || Copy->StrokeCount <= 0)
        return;
    // Computed after the decisions, since a character whose strokes changed no longer fits the box
    // copied with it.
    qins::ComputeCharBoxes(*Copy);
    qins::ComputeLabelBoxes(*Copy);
    // Lines are paired by position, and one without a counterpart on the other page gets no marks.
    for (std::int32_t l = 0; l < Copy->LineCount && l < shown.LineCount; ++l) {
        const qins::TextLine& line = Copy->TextLines[static_cast<std::size_t>(l)];
        const qins::TextLine& read = shown.TextLines[static_cast<std::size_t>(l)];
        // A flag can stand on a line whose characters are just as read, so such a line must not be
        // skipped as unchanged.
        const bool flagged = std::any_of(Flags.begin(), Flags.end(),
                                         [l](const ReviewEntry& flag) { return flag.Line == l; });
        if (!flagged && SameCharacters(line, read))
            continue;
        std::vector<std::vector<std::int16_t>> readLists;
        for (std::int32_t k = 0; k < read.CharCount; ++k)
            readLists.push_back(ListOf(read.Chars[static_cast<std::size_t>(k)]));
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            const qins::CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            const std::vector<std::int16_t> strokes = ListOf(character);
            // The character read with the same strokes, else the one that held its first.
            const qins::CharRecord* was = nullptr;
            bool same = false;
            // An exact match ends the search and replaces a fallback found earlier. If {1, 2} and
            // {3, 4} were read and the line now has {1, 2, 3} and {4}, neither matches exactly:
            // the first falls back to {1, 2}, which holds 1, the second to {3, 4}, which holds 4,
            // and both count as recut.
            for (std::int32_t k = 0; k < read.CharCount && !same; ++k) {
                const std::vector<std::int16_t>& listed = readLists[static_cast<std::size_t>(k)];
                const qins::CharRecord& candidate = read.Chars[static_cast<std::size_t>(k)];
                if (listed == strokes) {
                    was = &candidate;
                    same = true;
                } else if (was == nullptr && !strokes.empty() &&
                           std::binary_search(listed.begin(), listed.end(), strokes.front())) {
                    was = &candidate;
                }
            }
            ReviewMark mark;
            mark.Char = {l, c};
            mark.Recut = !same;
            // With no character to compare with, the code cannot be called changed: the mark is
            // only a recut and Old stays zero.
            if (was != nullptr &&
                (was->Code[0] != character.Code[0] || was->Code[1] != character.Code[1])) {
                mark.Relabelled = true;
                mark.Old[0] = was->Code[0];
                mark.Old[1] = was->Code[1];
            }
            for (const ReviewEntry& flag : Flags)
                mark.Flagged = mark.Flagged || (flag.Line == l && flag.Char == c);
            // On a line that was looked through, characters with no difference and no flag are
            // left out.
            if (mark.Recut || mark.Relabelled || mark.Flagged)
                Found.push_back(mark);
        }
    }
}
