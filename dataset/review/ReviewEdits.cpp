/*
 * Carries out one review decision on a page in memory by rewriting stroke lists, codes and
 * character slots of a text line. ApplyDecision first checks that the place exists on the page,
 * then changes the character itself or hands the work to a helper for that action. The helpers
 * here share one order: gather new lists in local vectors, make each check that can refuse, and
 * only then write, which is how a refusal leaves the page as it was. Positions are those of the
 * line as earlier decisions left it, so decisions must be applied in their order.
 */
#include "dataset/review/ReviewEdits.h"

#include "dataset/codes/CodeText.h"
#include "dataset/review/ShiftLabels.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qins::dataset {
namespace {

// The two pointers in braces select the vector's range constructor, so this is a copy that stays
// valid when the character's own array is replaced or moved. A character without a list has a null
// pointer and a count of 0, which gives an empty vector.
std::vector<std::int16_t> ListOf(const CharRecord& character) {
    return {character.StrokeIndices.get(), character.StrokeIndices.get() + character.StrokeCount};
}

// A character's stroke count is a 16-bit field of the page record: a longer list has no
// count the file can hold, so a decision that would make one is refused, never cut short.
constexpr std::size_t MaxListedStrokes = std::numeric_limits<std::int16_t>::max();

// Only for a list of at most MaxListedStrokes strokes.
void SetList(CharRecord& character, const std::vector<std::int16_t>& strokes) {
    // The record owns its array, and the assignment frees the old one, so strokes must not depend
    // on it; callers pass vectors. An empty vector is fine: the character stays in its line with a
    // count of 0.
    character.StrokeIndices = StrokeIndexList(new std::int16_t[strokes.size()]);
    std::copy(strokes.begin(), strokes.end(), character.StrokeIndices.get());
    // The cast keeps the value only because callers have compared the size with MaxListedStrokes,
    // 32767.
    character.StrokeCount = static_cast<std::int16_t>(strokes.size());
}

// Opens a slot at position of the line by moving the characters from there one on.
CharRecord& InsertChar(TextLine& line, std::int32_t position) {
    // Runs from the end down so that no character is overwritten before it has moved. With 3
    // characters and position 1, slot 2 goes to 3, then slot 1 to 2, and slot 1 is free. At
    // position CharCount nothing moves and the slot opens at the end. The caller must have checked
    // that CharCount is below MaxCharsPerLine.
    for (std::int32_t k = line.CharCount; k > position; --k)
        line.Chars[static_cast<std::size_t>(k)] =
            std::move(line.Chars[static_cast<std::size_t>(k - 1)]);
    ++line.CharCount;
    CharRecord& slot = line.Chars[static_cast<std::size_t>(position)];
    // Only the list is cleared here; the caller must set the code bytes. References to characters
    // at or after position now name a different character.
    slot.StrokeIndices.reset();
    slot.StrokeCount = 0;
    return slot;
}

// Closes the slot at position; the slot left free at the end holds no list.
void RemoveChar(TextLine& line, std::int32_t position) {
    // Runs upwards, each slot taking its right neighbour. With 4 characters and position 1, slot 2
    // goes to 1 and slot 3 to 2, then slot 3 is emptied. Positions after the removed one drop by
    // one.
    for (std::int32_t k = position; k + 1 < line.CharCount; ++k)
        line.Chars[static_cast<std::size_t>(k)] =
            std::move(line.Chars[static_cast<std::size_t>(k + 1)]);
    // Lowered first, so that CharCount is then the index of the freed slot.
    --line.CharCount;
    line.Chars[static_cast<std::size_t>(line.CharCount)].StrokeIndices.reset();
    line.Chars[static_cast<std::size_t>(line.CharCount)].StrokeCount = 0;
}

// Returns false so that a check can set the message and leave in one statement. Nothing in
// ApplyDecision clears problem on success, so the result, not the text, tells whether the decision
// was made.
bool Refuse(std::string& problem, std::string why) {
    problem = std::move(why);
    return false;
}

// Adds the strokes to the list of character to of the line, refused when the list would be
// longer than its count can hold.
bool GiveStrokes(TextLine& line, const ReviewEntry& d, std::int32_t to,
                 const std::vector<std::int16_t>& strokes, std::string& problem) {
    CharRecord& taker = line.Chars[static_cast<std::size_t>(to)];
    // Built in a copy and measured before it is stored, so a refusal leaves the taker's list
    // untouched. The new strokes follow the taker's own, in the order given.
    std::vector<std::int16_t> taken = ListOf(taker);
    taken.insert(taken.end(), strokes.begin(), strokes.end());
    if (taken.size() > MaxListedStrokes)
        return Refuse(problem, "char " + std::to_string(to) + " of line " + std::to_string(d.Line) +
                                   " would list more strokes than a character can list (" +
                                   std::to_string(MaxListedStrokes) + ")");
    SetList(taker, taken);
    return true;
}

std::string Place(const ReviewEntry& d) {
    return "line " + std::to_string(d.Line) + " char " + std::to_string(d.Char);
}

// The strokes left in the character after taking moved, or a refusal.
bool TakeStrokes(const PageStore& store, const CharRecord& from, const ReviewEntry& d,
                 std::vector<std::int16_t>& left, std::vector<std::int16_t>& moved,
                 std::string& problem) {
    // Works on copies and never writes to the character; the caller stores left once its other
    // checks have passed. With a list of 4, 5, 6 and a decision naming 5, 4, left becomes 6 and
    // moved becomes 5, 4, in the decision's order. moved is appended to, so it must come in empty.
    if (d.Strokes.empty())
        return Refuse(problem, "no stroke to move");
    left = ListOf(from);
    for (const std::int32_t stroke : d.Strokes) {
        if (stroke < 0 || stroke >= store.StrokeCount)
            return Refuse(problem, "stroke " + std::to_string(stroke) + " is beyond the page's " +
                                       std::to_string(store.StrokeCount) + " strokes");
        const auto at = std::find(left.begin(), left.end(), stroke);
        if (at == left.end())
            return Refuse(problem, Place(d) + " does not list stroke " + std::to_string(stroke));
        // Erasing at once means that a stroke named twice is not found the second time, and the
        // decision is refused.
        left.erase(at);
        // The stroke was found in a 16-bit list, so the cast cannot change it.
        moved.push_back(static_cast<std::int16_t>(stroke));
    }
    return true;
}

// Handles both targets of a move: an existing character of the line when To is given, otherwise a
// new character right after the source. A split takes the second way whatever To holds.
bool MoveStrokes(PageStore& store, TextLine& line, const ReviewEntry& d, std::string& problem) {
    CharRecord& from = line.Chars[static_cast<std::size_t>(d.Char)];
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> moved;
    if (!TakeStrokes(store, from, d, left, moved, problem))
        return false;
    if (d.Action == ReviewAction::MoveStrokes && d.To) {
        // The source itself must be refused as a target: storing left in it afterwards would drop
        // the strokes just given to it.
        if (*d.To < 0 || *d.To >= line.CharCount || *d.To == d.Char)
            return Refuse(problem, "char " + std::to_string(*d.To) + " of line " +
                                       std::to_string(d.Line) + " is no other character of it");
        // Giving comes first because it can still refuse; once it succeeds, shortening the source
        // completes the move.
        if (!GiveStrokes(line, d, *d.To, moved, problem))
            return false;
        SetList(from, left);
        return true;
    }
    // Checked before the source is shortened, otherwise a full line would lose the moved strokes.
    if (line.CharCount >= MaxCharsPerLine)
        return Refuse(problem,
                      "line " + std::to_string(d.Line) + " has no room for another character");
    SetList(from, left);
    // The new slot lies after the source, so the source keeps its position and only later
    // characters move.
    CharRecord& added = InsertChar(line, d.Char + 1);
    added.Code[0] = d.New[0];
    added.Code[1] = d.New[1];
    added.Code[2] = 0;
    SetList(added, moved);
    return true;
}

// Serves both character and line lists. A null list contains nothing, and a negative count is
// taken as 0, so the search range never runs backwards.
bool Listed(const std::int16_t* list, std::int32_t count, std::int32_t stroke) {
    return list != nullptr &&
           std::find(list, list + std::max(count, 0), stroke) != list + std::max(count, 0);
}

// A new character at Char of the line, listing strokes that no character lists; a stroke of no
// line joins the line's list, so that the line still lists every stroke of its characters.
bool NewChar(PageStore& store, const ReviewEntry& d, std::string& problem) {
    TextLine& line = store.TextLines[static_cast<std::size_t>(d.Line)];
    // Char may equal CharCount here, which appends; that is why ApplyDecision sends this action
    // off before its stricter check.
    if (d.Char < 0 || d.Char > line.CharCount)
        return Refuse(problem, "char " + std::to_string(d.Char) + " is beyond line " +
                                   std::to_string(d.Line) + "'s " + std::to_string(line.CharCount) +
                                   " characters");
    if (line.CharCount >= MaxCharsPerLine)
        return Refuse(problem,
                      "line " + std::to_string(d.Line) + " has no room for another character");
    if (d.Strokes.empty())
        return Refuse(problem, "no stroke for the new character");
    if (d.Strokes.size() > MaxListedStrokes)
        return Refuse(problem, "more strokes than a character can list (" +
                                   std::to_string(MaxListedStrokes) + ")");
    // Strokes the line does not list yet. They are only collected in the loop, since a later
    // stroke may still be refused.
    std::vector<std::int16_t> joining;
    for (std::size_t i = 0; i < d.Strokes.size(); ++i) {
        const std::int32_t stroke = d.Strokes[i];
        if (stroke < 0 || stroke >= store.StrokeCount)
            return Refuse(problem, "stroke " + std::to_string(stroke) + " is beyond the page's " +
                                       std::to_string(store.StrokeCount) + " strokes");
        // Searches only the strokes before i, so the first mention passes and a repeat is refused.
        if (std::find(d.Strokes.begin(), d.Strokes.begin() + static_cast<std::ptrdiff_t>(i),
                      stroke) != d.Strokes.begin() + static_cast<std::ptrdiff_t>(i))
            return Refuse(problem, "stroke " + std::to_string(stroke) + " is named twice");
        for (std::int32_t l = 0; l < store.LineCount; ++l) {
            const TextLine& other = store.TextLines[static_cast<std::size_t>(l)];
            for (std::int32_t c = 0; c < other.CharCount; ++c) {
                const CharRecord& held = other.Chars[static_cast<std::size_t>(c)];
                if (Listed(held.StrokeIndices.get(), held.StrokeCount, stroke))
                    return Refuse(problem, "stroke " + std::to_string(stroke) + " is in line " +
                                               std::to_string(l) + " char " + std::to_string(c));
            }
            // The decision's own line is left out: a stroke it lists that is in no character may
            // be used.
            if (l != d.Line && Listed(other.StrokeIndices.get(), other.StrokeCount, stroke))
                return Refuse(problem, "stroke " + std::to_string(stroke) + " is in line " +
                                           std::to_string(l));
        }
        if (!Listed(line.StrokeIndices.get(), line.StrokeCount, stroke))
            joining.push_back(static_cast<std::int16_t>(stroke));
    }
    // With a line listing 0, 1, 2 and a new character of strokes 2 and 7, where 7 is in no line,
    // joining is 7, the line's list becomes 0, 1, 2, 7 and the character lists 2, 7. The length
    // check is the last refusal, before the first write.
    if (!joining.empty()) {
        std::vector<std::int16_t> lineList;
        if (line.StrokeIndices != nullptr)
            lineList.assign(line.StrokeIndices.get(),
                            line.StrokeIndices.get() + std::max<int>(line.StrokeCount, 0));
        lineList.insert(lineList.end(), joining.begin(), joining.end());
        if (lineList.size() > MaxListedStrokes)
            return Refuse(problem, "line " + std::to_string(d.Line) +
                                       " would list more strokes than a line can list (" +
                                       std::to_string(MaxListedStrokes) + ")");
        line.StrokeIndices = StrokeIndexList(new std::int16_t[lineList.size()]);
        std::copy(lineList.begin(), lineList.end(), line.StrokeIndices.get());
        line.StrokeCount = static_cast<std::int16_t>(lineList.size());
    }
    CharRecord& added = InsertChar(line, d.Char);
    added.Code[0] = d.New[0];
    added.Code[1] = d.New[1];
    added.Code[2] = 0;
    std::vector<std::int16_t> strokes(d.Strokes.begin(), d.Strokes.end());
    SetList(added, strokes);
    return true;
}

// Removes the character; its strokes go to the neighbour To, or stay in the line in no
// character.
bool DeleteChar(TextLine& line, const ReviewEntry& d, std::string& problem) {
    if (d.To) {
        // For character 0, a To of -1 passes this test as Char - 1; the range check that follows
        // refuses it.
        if (*d.To != d.Char - 1 && *d.To != d.Char + 1)
            return Refuse(problem,
                          "char " + std::to_string(*d.To) + " is no neighbour of " + Place(d));
        if (*d.To < 0 || *d.To >= line.CharCount)
            return Refuse(problem, "char " + std::to_string(*d.To) + " is beyond line " +
                                       std::to_string(d.Line) + "'s " +
                                       std::to_string(line.CharCount) + " characters");
        // Must precede the removal, which would shift a To of Char + 1 down by one.
        if (!GiveStrokes(line, d, *d.To, ListOf(line.Chars[static_cast<std::size_t>(d.Char)]),
                         problem))
            return false;
    }
    // Without To, the line's own list is left alone, so the strokes remain there and a later
    // new-char can use them.
    RemoveChar(line, d.Char);
    return true;
}

} // namespace

bool ApplyDecision(PageStore& store, const ReviewEntry& d, std::string& problem) {
    // An undo names another entry and not a place on a page, so it must return before the line and
    // character are checked.
    if (d.Action == ReviewAction::Undo)
        return true;
    if (store.FileKind != QINS)
        return Refuse(problem, "the file's lines have no characters");
    if (d.Line < 0 || d.Line >= store.LineCount)
        return Refuse(problem, "line " + std::to_string(d.Line) + " is beyond the page's " +
                                   std::to_string(store.LineCount) + " lines");
    if (d.Action == ReviewAction::NewChar)
        return NewChar(store, d, problem);
    TextLine& line = store.TextLines[static_cast<std::size_t>(d.Line)];
    // Applies to flags, keeps and label shifts too: they change no strokes, but are refused when
    // their character is gone.
    if (d.Char < 0 || d.Char >= line.CharCount)
        return Refuse(problem, "char " + std::to_string(d.Char) + " is beyond line " +
                                   std::to_string(d.Line) + "'s " + std::to_string(line.CharCount) +
                                   " characters");
    CharRecord& character = line.Chars[static_cast<std::size_t>(d.Char)];
    switch (d.Action) {
    case ReviewAction::Flag:
    case ReviewAction::Unflag:
    // Undo and NewChar have already returned above; they are listed so that the switch names every
    // action.
    case ReviewAction::Undo:
    case ReviewAction::Keep:
    case ReviewAction::NewChar:
        return true;
    case ReviewAction::ShiftLabels:
        return ShiftLineLabels(store, d.Line, d.Shift, problem);
    case ReviewAction::Relabel:
        // The old code must still be there, so a relabel made for a character that has since
        // changed or moved is refused.
        if (character.Code[0] != d.Old[0] || character.Code[1] != d.Old[1])
            return Refuse(problem, Place(d) + " has the code " + CodeHex(character.Code) +
                                       ", not " + CodeHex(d.Old.data()));
        character.Code[0] = d.New[0];
        character.Code[1] = d.New[1];
        return true;
    case ReviewAction::MoveStrokes:
    case ReviewAction::Split:
        return MoveStrokes(store, line, d, problem);
    case ReviewAction::Merge: {
        if (d.Char + 1 >= line.CharCount)
            return Refuse(problem, Place(d) + " is the line's last character: nothing to merge");
        std::vector<std::int16_t> merged = ListOf(character);
        // Copied before anything is written. Lists 0, 1 and 2, 3 merge into 0, 1, 2, 3, and the
        // merged character keeps the first one's code.
        const std::vector<std::int16_t> next =
            ListOf(line.Chars[static_cast<std::size_t>(d.Char + 1)]);
        merged.insert(merged.end(), next.begin(), next.end());
        if (merged.size() > MaxListedStrokes)
            return Refuse(problem, "the strokes of the merged character would be more than a "
                                   "character can list (" +
                                       std::to_string(MaxListedStrokes) + ")");
        SetList(character, merged);
        RemoveChar(line, d.Char + 1);
        return true;
    }
    case ReviewAction::DeleteChar:
        return DeleteChar(line, d, problem);
    }
    return true;
}

} // namespace qins::dataset
