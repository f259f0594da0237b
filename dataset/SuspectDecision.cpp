/*
 * Turns a suspect from the ranking into a review entry, puts entries into words, and finds the
 * decision that stands on a character. DecisionOfFix and DescribeDecision map between SuspectFix
 * and ReviewEntry in opposite directions, the codes being numbers on one side and byte pairs on
 * the other. DecidedCharacters is filled by Build and then asked through Find; it holds pointers
 * to the entries, not copies, so the entries must stay where they are for as long as Find is used.
 */
#include "dataset/SuspectDecision.h"

namespace qins::dataset {

namespace {

// High byte first: 0xb9e3 becomes {0xb9, 0xe3}, and CodeOf joins them in the same order, so the
// two must stay inverses.
CodeBytes BytesOf(std::uint16_t code) {
    return {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
}

std::uint16_t CodeOf(const CodeBytes& code) {
    return static_cast<std::uint16_t>(code[0] << 8 | code[1]);
}

} // namespace

std::optional<ReviewEntry> DecisionOfFix(const Suspect& suspect) {
    const SuspectFix& fix = suspect.Score.Fix;
    ReviewEntry entry;
    entry.Line = suspect.Where.Line;
    entry.Char = suspect.Where.Char;
    switch (fix.Action) {
    case SuspectFix::Kind::None:
        return std::nullopt;
    case SuspectFix::Kind::Relabel:
        entry.Action = ReviewAction::Relabel;
        entry.Old = BytesOf(fix.Old);
        entry.New = BytesOf(fix.New);
        break;
    case SuspectFix::Kind::MoveStrokes:
        entry.Action = ReviewAction::MoveStrokes;
        entry.Strokes = fix.Strokes;
        entry.To = fix.To;
        break;
    case SuspectFix::Kind::Split:
        entry.Action = ReviewAction::Split;
        entry.Strokes = fix.Strokes;
        entry.New = BytesOf(fix.New);
        break;
    case SuspectFix::Kind::Merge:
        entry.Action = ReviewAction::Merge;
        break;
    }
    return entry;
}

std::optional<ReviewEntry> KeepDecision(const Suspect& suspect) {
    ReviewEntry entry;
    entry.Action = ReviewAction::Keep;
    entry.Line = suspect.Where.Line;
    entry.Char = suspect.Where.Char;
    return entry;
}

bool IsKeep(const ReviewEntry& decision) {
    return ActionName(decision.Action) == "keep";
}

std::string DescribeDecision(const ReviewEntry& decision) {
    if (IsKeep(decision))
        return "keep: not a fault";
    // A decision that mends a suspect reads as the fix it makes.
    SuspectFix fix;
    fix.Old = CodeOf(decision.Old);
    fix.New = CodeOf(decision.New);
    fix.Strokes = decision.Strokes;
    switch (decision.Action) {
    case ReviewAction::Flag:
        return "flag: " + decision.Category;
    case ReviewAction::Relabel:
        fix.Action = SuspectFix::Kind::Relabel;
        break;
    case ReviewAction::MoveStrokes:
        // Without a To there is no character to give the strokes to, so the move is worded as a
        // split.
        fix.Action = decision.To ? SuspectFix::Kind::MoveStrokes : SuspectFix::Kind::Split;
        fix.To = decision.To.value_or(-1);
        break;
    case ReviewAction::Split:
        fix.Action = SuspectFix::Kind::Split;
        break;
    case ReviewAction::Merge:
        fix.Action = SuspectFix::Kind::Merge;
        break;
    default:
        return std::string(ActionName(decision.Action));
    }
    return DescribeFix(fix);
}

void DecidedCharacters::Build(const std::vector<const ReviewEntry*>& decisions,
                              const std::vector<std::string>& samplePaths) {
    Last.clear();
    // Pairs entries with paths by index and stops at the shorter list. A later entry overwrites an
    // earlier one at the same place, so the decisions must come in the order they were made.
    for (std::size_t i = 0; i < decisions.size() && i < samplePaths.size(); ++i) {
        const ReviewEntry& decision = *decisions[i];
        // Passed over, so that an Undo does not take the place of a decision already stored there.
        if (decision.Action != ReviewAction::Undo)
            Last[{samplePaths[i], decision.Page, decision.Line, decision.Char}] = &decision;
    }
}

const ReviewEntry* DecidedCharacters::Find(const std::string& samplePath, std::int64_t page,
                                           std::int32_t line, std::int32_t character) const {
    // The path is compared as text: another spelling of the same file finds nothing.
    const auto found = Last.find({samplePath, page, line, character});
    return found == Last.end() ? nullptr : found->second;
}

} // namespace qins::dataset
