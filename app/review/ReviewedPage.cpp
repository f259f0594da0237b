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
    std::vector<std::int16_t> list(character.StrokeIndices.get(),
                                   character.StrokeIndices.get() + character.StrokeCount);
    std::sort(list.begin(), list.end());
    return list;
}

qins::StrokeIndexList CopyList(const std::int16_t* list, std::int16_t count) {
    if (list == nullptr)
        return nullptr;
    qins::StrokeIndexList copy(new std::int16_t[static_cast<std::size_t>(std::max<int>(count, 0))]);
    std::copy(list, list + std::max<int>(count, 0), copy.get());
    return copy;
}

} // namespace

void CopyPageForReview(const PageStore& from, PageStore& to) {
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
    std::copy_n(from.StrokePointCounts.begin(), strokes, to.StrokePointCounts.begin());
    std::copy_n(from.StrokeStarts.begin(), strokes, to.StrokeStarts.begin());
    std::size_t points = 0;
    for (std::size_t s = 0; s < strokes; ++s)
        points = std::max<std::size_t>(
            points, static_cast<std::size_t>(std::max(from.StrokeStarts[s], 0)) +
                        static_cast<std::size_t>(std::max(from.StrokePointCounts[s], 0)));
    std::copy_n(from.InkPoints.begin(), std::min<std::size_t>(points, qins::MaxPoints),
                to.InkPoints.begin());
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

ReviewedPage::ReviewedPage() : Copy(new PageStore), Trial(new PageStore) {}

ReviewedPage::~ReviewedPage() = default;

void ReviewedPage::Build(const PageStore& shown, const std::vector<const ReviewEntry*>& decisions) {
    Shown = &shown;
    CopyPageForReview(shown, *Copy);
    Refused.clear();
    Flags.clear();
    for (const ReviewEntry* decision : decisions) {
        std::string problem;
        if (!qins::dataset::ApplyDecision(*Copy, *decision, problem))
            Refused.push_back("decision " + std::to_string(decision->Seq) + ": " + problem);
    }
    for (const ReviewEntry* flag : qins::dataset::FlagsInForce(decisions))
        Flags.push_back(*flag);
    FindMarks(shown);
}

bool ReviewedPage::Fits(const ReviewEntry& decision, std::string& problem) {
    CopyPageForReview(*Copy, *Trial);
    return qins::dataset::ApplyDecision(*Trial, decision, problem);
}

bool ReviewedPage::Make(const ReviewEntry& decision, std::string& problem) {
    if (!Fits(decision, problem))
        return false;
    std::swap(Copy, Trial);
    if (decision.Action == ReviewAction::Flag || decision.Action == ReviewAction::Unflag) {
        std::erase_if(Flags, [&](const ReviewEntry& flag) {
            return flag.Line == decision.Line && flag.Char == decision.Char;
        });
        if (decision.Action == ReviewAction::Flag)
            Flags.push_back(decision);
    }
    if (Shown != nullptr)
        FindMarks(*Shown);
    return true;
}

void ReviewedPage::FindMarks(const PageStore& shown) {
    Found.clear();
    if (Copy->FileKind != qins::QINS || Copy->StrokeCount <= 0)
        return;
    qins::ComputeCharBoxes(*Copy);
    qins::ComputeLabelBoxes(*Copy);
    for (std::int32_t l = 0; l < Copy->LineCount && l < shown.LineCount; ++l) {
        const qins::TextLine& line = Copy->TextLines[static_cast<std::size_t>(l)];
        const qins::TextLine& read = shown.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            const qins::CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            const std::vector<std::int16_t> strokes = ListOf(character);
            // The character read with the same strokes, else the one that held its first.
            const qins::CharRecord* was = nullptr;
            bool same = false;
            for (std::int32_t k = 0; k < read.CharCount && !same; ++k) {
                const qins::CharRecord& candidate = read.Chars[static_cast<std::size_t>(k)];
                const std::vector<std::int16_t> listed = ListOf(candidate);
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
            if (was != nullptr &&
                (was->Code[0] != character.Code[0] || was->Code[1] != character.Code[1])) {
                mark.Relabelled = true;
                mark.Old[0] = was->Code[0];
                mark.Old[1] = was->Code[1];
            }
            for (const ReviewEntry& flag : Flags)
                if (flag.Line == l && flag.Char == c) {
                    mark.Flagged = true;
                    mark.Category = flag.Category;
                }
            if (mark.Recut || mark.Relabelled || mark.Flagged)
                Found.push_back(mark);
        }
    }
}
