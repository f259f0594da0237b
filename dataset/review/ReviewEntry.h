#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qins::dataset {

// What a reviewer decided about a character.
enum class ReviewAction {
    Flag,
    Unflag,
    Relabel,
    MoveStrokes,
    Split,
    Merge,
    Undo,
    NewChar,
    DeleteChar,
    Keep,       // the character was looked at and is right as it is (not a fault)
    ShiftLabels // the line's codes moved along it (labels put off their ink)
};

// "flag", "unflag", "relabel", "move-strokes", "split", "merge", "undo", "new-char",
// "delete-char", "keep", "shift-labels".
std::string_view ActionName(ReviewAction action);

// The sample a decision is about: its path relative to the review file's folder, and its size
// and SHA-256 when the decision was made, so that a sample changed since is noticed.
struct ReviewedSample {
    std::string Path;
    std::uint64_t Size = 0;
    std::string Sha256; // lower-case hex
};

using CodeBytes = std::array<unsigned char, 2>;

// One decision: one line of a review file. Every decision but undo names a character: the
// page by its 1-based position in the file (and the page number stored in it, for people), the
// line and the character by 0-based index on the page as the earlier decisions left it.
struct ReviewEntry {
    std::int64_t Seq = 0; // 1, 2, ... in the order written
    std::string Time;     // UTC, "2027-01-02T01:02:03Z"
    std::string User;
    ReviewAction Action = ReviewAction::Flag;
    ReviewedSample Sample;
    std::int64_t Page = 0;
    std::int32_t PageNumber = 0;
    std::int32_t Line = 0;
    std::int32_t Char = 0;
    std::string Category;              // flag: wrong-code, wrong-cut, bad-writing or other
    CodeBytes Old{};                   // relabel: the code before
    CodeBytes New{};                   // relabel: the code after; split, new-char and
                                       // move-strokes to a new character: its code
    std::vector<std::int32_t> Strokes; // move-strokes, split: the page's stroke indices moved;
                                       // new-char: those the new character lists
    std::optional<std::int32_t> To;    // move-strokes: the character of the same line they go
                                       // to; none: a new character right after Char;
                                       // delete-char: the character given the strokes; none:
                                       // they are left to no character
    std::int32_t Shift = 0;            // shift-labels: the places the line's codes move right
    std::int64_t Undoes = 0;           // undo: the Seq of the entry undone (an undo undone is
                                       // done again)
    std::string Note;
};

// The categories a flag may carry.
bool IsFlagCategory(std::string_view category);

// The entry as one line of JSON, without the new line; keys in a fixed order, only those of
// its action.
std::string EntryLine(const ReviewEntry& entry);

// Reads one line; false, with why in problem, when it is not JSON, names an unknown action or
// lacks what its action needs.
bool ParseEntryLine(std::string_view line, ReviewEntry& entry, std::string& problem);

} // namespace qins::dataset
