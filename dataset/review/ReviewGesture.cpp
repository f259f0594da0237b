/*
 * Turns a gesture on a page's strokes or characters into the review entries that carry it out,
 * without changing the page. The public functions first check the line, character and strokes, and
 * answer with a refusal as soon as one check fails. Edits that can shift characters then run on a
 * working copy of the one line, which records an entry for each step and applies that step to
 * itself, so the next entry gets the indices the earlier ones leave. Because the copy starts with
 * identities equal to the page's character indices, callers pass page indices as identities even
 * after characters were inserted or deleted. The finished list is returned either as decided or,
 * when characters would lose their last stroke or one is split, with a question to confirm.
 */
#include "dataset/review/ReviewGesture.h"

#include "dataset/codes/CodeText.h"

#include <algorithm>
#include <limits>
#include <map>

namespace qins::dataset {
namespace {

using Kind = GestureDecision::Kind;

// Entries stays empty in a refusal, so there is nothing to write by mistake.
GestureDecision Refused(std::string why) {
    return {Kind::Refused, {}, std::move(why)};
}

// A null list or a count of zero or less reads as no strokes, which lets the callers loop over a
// character or line without checking its pointer first. The result is a copy, so it can be sorted
// or edited without touching the page.
std::vector<std::int16_t> ListOf(const std::int16_t* list, std::int32_t count) {
    if (list == nullptr || count <= 0)
        return {};
    return {list, list + count};
}

bool Holds(const std::vector<std::int16_t>& list, std::int32_t stroke) {
    return std::find(list.begin(), list.end(), stroke) != list.end();
}

std::string CodeOf(const CodeBytes& code) {
    return CodeHex(code.data());
}

// The characters of one line as the entries made so far leave them, each known by an identity
// that survives the characters inserted and removed before it, so that every entry names its
// characters by their index at its own turn.
class LineEdits {
public:
    // The line must have passed CheckLine, as it indexes the page directly. Identities start as
    // the page's indices: a line of 5 characters gets 0 to 4, and the first character inserted
    // gets 5.
    LineEdits(const PageStore& page, std::int32_t line) : Line(line) {
        const TextLine& read = page.TextLines[static_cast<std::size_t>(line)];
        for (std::int32_t c = 0; c < read.CharCount; ++c) {
            const CharRecord& character = read.Chars[static_cast<std::size_t>(c)];
            Chars.push_back({c,
                             {character.Code[0], character.Code[1]},
                             ListOf(character.StrokeIndices.get(), character.StrokeCount)});
        }
        NextId = read.CharCount;
    }

    // The current index of the character, which drifts from its identity as others come and go:
    // with character 1 deleted, identity 3 is at index 2. Gives -1 for an identity no longer on
    // the line.
    std::int32_t IndexOf(int id) const {
        for (std::size_t k = 0; k < Chars.size(); ++k)
            if (Chars[k].Id == id)
                return static_cast<std::int32_t>(k);
        return -1;
    }
    const CodeBytes& CodeOfId(int id) const { return Chars[Slot(id)].Code; }
    bool Empty(int id) const { return Chars[Slot(id)].Strokes.empty(); }
    // Every listing of the strokes by the character, as a move names them.
    std::vector<std::int32_t> Listings(int id, const std::vector<std::int32_t>& strokes) const {
        std::vector<std::int32_t> listed;
        for (const std::int16_t s : Chars[Slot(id)].Strokes)
            if (std::find(strokes.begin(), strokes.end(), s) != strokes.end())
                listed.push_back(s);
        return listed;
    }
    // Compares listings rather than distinct strokes, which holds up with repeats on either side:
    // a character listing 4, 4 is left empty by the single stroke 4.
    bool LeftEmpty(int id, const std::vector<std::int32_t>& strokes) const {
        return Listings(id, strokes).size() == Chars[Slot(id)].Strokes.size();
    }

    // The entry takes its strokes and both indices before Take changes the lists, so it describes
    // the line as it was before this step.
    void Move(int from, const std::vector<std::int32_t>& strokes, int to) {
        ReviewEntry& move = Add(ReviewAction::MoveStrokes, from);
        move.Strokes = Listings(from, strokes);
        move.To = IndexOf(to);
        Take(from, move.Strokes, to);
    }
    // The entry names the source character before the insertion. The new one goes right after it,
    // so the source's index stays as recorded. The code is taken by value because callers pass one
    // that lives in Chars, whose storage Insert may reallocate. Returns the identity of the new
    // character for later steps.
    int MoveToNew(int from, const std::vector<std::int32_t>& strokes, CodeBytes code,
                  ReviewAction action = ReviewAction::MoveStrokes) {
        ReviewEntry& move = Add(action, from);
        move.Strokes = Listings(from, strokes);
        move.New = code;
        const int added = Insert(IndexOf(from) + 1, code);
        Take(from, move.Strokes, added);
        return added;
    }
    // Filled in by hand rather than through Add, because Char is here the position the new
    // character will take, not the index of an existing one. A position equal to the number of
    // characters appends it.
    int NewChar(std::int32_t position, const std::vector<std::int32_t>& strokes, CodeBytes code) {
        ReviewEntry entry;
        entry.Action = ReviewAction::NewChar;
        entry.Line = Line;
        entry.Char = position;
        entry.Strokes = strokes;
        entry.New = code;
        Made.push_back(entry);
        const int added = Insert(position, code);
        Chars[Slot(added)].Strokes.assign(strokes.begin(), strokes.end());
        return added;
    }
    // Both indices are recorded before the erase at the end, so To counts the deleted character
    // too: deleting 2 in favour of its right neighbour records To 3, though that neighbour is at 2
    // afterwards.
    void Delete(int id, std::optional<int> to) {
        ReviewEntry& entry = Add(ReviewAction::DeleteChar, id);
        if (to) {
            entry.To = IndexOf(*to);
            const std::vector<std::int16_t> given = Chars[Slot(id)].Strokes;
            auto& taken = Chars[Slot(*to)].Strokes;
            taken.insert(taken.end(), given.begin(), given.end());
        }
        Chars.erase(Chars.begin() + IndexOf(id));
    }
    // The character must have one after it. It keeps its identity, index and code and takes the
    // next one's strokes at the end of its own; the next one's identity is gone afterwards.
    void Merge(int id) {
        Add(ReviewAction::Merge, id);
        const std::size_t k = Slot(id);
        Chars[k].Strokes.insert(Chars[k].Strokes.end(), Chars[k + 1].Strokes.begin(),
                                Chars[k + 1].Strokes.end());
        Chars.erase(Chars.begin() + static_cast<std::ptrdiff_t>(k + 1));
    }
    // Moves the strokes away from a character of the line, deleting it (its last strokes to
    // the neighbour to) when none is left; it is named in emptied then.
    void GiveAway(int from, const std::vector<std::int32_t>& strokes, int to,
                  std::vector<std::string>& emptied) {
        // A character that keeps some strokes needs no deletion and no question, so a plain move
        // is enough.
        if (!LeftEmpty(from, strokes)) {
            Move(from, strokes, to);
            return;
        }
        emptied.push_back("character " + std::to_string(IndexOf(from)) + " (" +
                          CodeOf(CodeOfId(from)) + ")");
        // Beside the receiver, one delete-char entry both hands over the strokes and removes the
        // character. Further away it takes two: a move, then a deletion with no receiver, which
        // leaves no stroke loose because the move has emptied the character. The distance is
        // measured on the line as edited so far, so characters apart on the page may be neighbours
        // by now.
        if (std::abs(IndexOf(from) - IndexOf(to)) == 1) {
            Delete(from, to);
            return;
        }
        Move(from, strokes, to);
        Delete(from, std::nullopt);
    }

    // The entries in the order they must be applied; reordering or dropping one would make the
    // indices in those after it name other characters.
    std::vector<ReviewEntry> Made;

private:
    struct Char {
        // The page's index for a character read from the page, a number from the line's first
        // count upwards for one inserted. It is not reused after a deletion.
        int Id;
        CodeBytes Code;
        std::vector<std::int16_t> Strokes;
    };
    // The identity must still be on the line: the -1 of a missing one would become a huge index
    // here.
    std::size_t Slot(int id) const { return static_cast<std::size_t>(IndexOf(id)); }
    // The reference points into Made and is good only until the next entry is added, so callers
    // finish filling it in first. Char is the index at this moment, hence Add comes before the
    // step's own change to the line.
    ReviewEntry& Add(ReviewAction action, int id) {
        ReviewEntry& entry = Made.emplace_back();
        entry.Action = action;
        entry.Line = Line;
        entry.Char = IndexOf(id);
        return entry;
    }
    int Insert(std::int32_t position, CodeBytes code) {
        Chars.insert(Chars.begin() + position, {NextId, code, {}});
        return NextId++;
    }
    // Each item removes one listing from the source and appends one to the receiver. The items
    // must come from Listings for the same character, otherwise the search finds nothing and
    // erasing at the end is undefined. The two characters must differ.
    void Take(int from, const std::vector<std::int32_t>& listed, int to) {
        auto& left = Chars[Slot(from)].Strokes;
        for (const std::int32_t s : listed) {
            left.erase(std::find(left.begin(), left.end(), s));
            Chars[Slot(to)].Strokes.push_back(static_cast<std::int16_t>(s));
        }
    }

    std::int32_t Line;
    std::vector<Char> Chars;
    int NextId = 0;
};

// Where the strokes are on a line: by the character of the line holding them, and those in no
// character; a refusal when a stroke is off the page or another line's.
struct Holders {
    // Keyed by the page's character index in ascending order, which fixes the order in which
    // characters give their strokes.
    std::map<std::int32_t, std::vector<std::int32_t>> ByChar;
    std::vector<std::int32_t> Loose;
};

// A stroke counts for the first character of the line that lists it. A stroke is loose when no
// character of the page lists it and no other line does; this line may list it or not. On a
// refusal found may be partly filled, so it is not to be used then.
std::optional<std::string> FindHolders(const PageStore& page, std::int32_t line,
                                       const std::vector<std::int32_t>& strokes, Holders& found) {
    for (const std::int32_t stroke : strokes) {
        if (stroke < 0 || stroke >= page.StrokeCount)
            return "Stroke " + std::to_string(stroke) + " is beyond the page's " +
                   std::to_string(page.StrokeCount) + " strokes.";
        std::optional<std::int32_t> holder;
        for (std::int32_t l = 0; l < page.LineCount; ++l) {
            const TextLine& other = page.TextLines[static_cast<std::size_t>(l)];
            // The search ends once a holder is known, here and for the lines after it. A character
            // on an earlier line that lists the stroke is met first and refuses the gesture.
            for (std::int32_t c = 0; c < other.CharCount && !holder; ++c) {
                const CharRecord& character = other.Chars[static_cast<std::size_t>(c)];
                if (!Holds(ListOf(character.StrokeIndices.get(), character.StrokeCount), stroke))
                    continue;
                if (l != line)
                    return "Stroke " + std::to_string(stroke) + " is in line " + std::to_string(l) +
                           ": strokes are given within their line.";
                holder = c;
            }
            // A stroke in no character can still belong to another line through that line's own
            // list, and is refused just the same.
            if (!holder && l != line &&
                Holds(ListOf(other.StrokeIndices.get(), other.StrokeCount), stroke))
                return "Stroke " + std::to_string(stroke) + " is in line " + std::to_string(l) +
                       ": strokes are given within their line.";
        }
        auto& into = holder ? found.ByChar[*holder] : found.Loose;
        // A stroke named twice in the request is kept once, so that a new-char entry does not list
        // it twice.
        if (!Holds(std::vector<std::int16_t>(into.begin(), into.end()), stroke))
            into.push_back(stroke);
    }
    return std::nullopt;
}

std::optional<std::string> CheckLine(const PageStore& page, std::int32_t line) {
    if (page.FileKind != QINS)
        return "The file's lines have no characters.";
    if (line < 0 || line >= page.LineCount)
        return "Line " + std::to_string(line) + " is beyond the page's " +
               std::to_string(page.LineCount) + " lines.";
    return std::nullopt;
}

// Why no decision can be made on the character: its line's, or that it is no character of it.
std::optional<std::string> CheckCharacter(const PageStore& page, CharRef character) {
    if (auto why = CheckLine(page, character.Line))
        return why;
    const TextLine& text = page.TextLines[static_cast<std::size_t>(character.Line)];
    if (character.Char < 0 || character.Char >= text.CharCount)
        return "Select a character (click it) to decide on it.";
    return std::nullopt;
}

// Takes the entries out of edits, which is finished with afterwards. Even with a question the list
// is complete, so a yes needs no second computation.
GestureDecision Outcome(LineEdits& edits, const std::vector<std::string>& emptied,
                        const std::string& doing) {
    if (emptied.empty())
        return {Kind::Decided, std::move(edits.Made), {}};
    std::string names;
    // Joins the names as in a sentence: one stands alone, two are joined by "and", three read "A,
    // B and C".
    for (std::size_t k = 0; k < emptied.size(); ++k)
        names += (k == 0 ? "" : k + 1 == emptied.size() ? " and " : ", ") + emptied[k];
    return {Kind::NeedsConfirmation, std::move(edits.Made),
            doing + " leaves " + names + " with no stroke. Delete " +
                (emptied.size() == 1 ? "it?" : "them?")};
}

std::string StrokesNamed(const std::vector<std::int32_t>& strokes) {
    std::string named = strokes.size() == 1 ? "stroke " : "strokes ";
    for (std::size_t k = 0; k < strokes.size(); ++k)
        named += (k == 0 ? "" : ", ") + std::to_string(strokes[k]);
    return named;
}

} // namespace

std::vector<std::int32_t> StrokesInNoCharacter(const PageStore& page) {
    // A negative stroke count is treated as zero instead of turning into an enormous size.
    std::vector<bool> held(static_cast<std::size_t>(std::max(page.StrokeCount, 0)));
    for (std::int32_t l = 0; l < page.LineCount; ++l) {
        const TextLine& line = page.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            for (const std::int16_t s :
                 ListOf(character.StrokeIndices.get(), character.StrokeCount))
                if (s >= 0 && static_cast<std::size_t>(s) < held.size())
                    held[static_cast<std::size_t>(s)] = true;
        }
    }
    std::vector<std::int32_t> loose;
    for (std::size_t s = 0; s < held.size(); ++s)
        if (!held[s])
            loose.push_back(static_cast<std::int32_t>(s));
    return loose;
}

GestureDecision GiveStrokes(const PageStore& page, std::int32_t line,
                            const std::vector<std::int32_t>& strokes, std::int32_t to) {
    if (const auto why = CheckLine(page, line))
        return Refused(*why);
    const TextLine& text = page.TextLines[static_cast<std::size_t>(line)];
    if (to < 0 || to >= text.CharCount)
        return Refused("Line " + std::to_string(line) + " has no character " + std::to_string(to) +
                       ".");
    Holders holders;
    if (const auto why = FindHolders(page, line, strokes, holders))
        return Refused(*why);
    // Strokes the receiver already holds drop out here, so a selection that includes some of them
    // still works and just the others move. It also keeps the receiver from giving strokes to
    // itself.
    holders.ByChar.erase(to);
    if (holders.ByChar.empty() && holders.Loose.empty())
        return Refused("The strokes are character " + std::to_string(to) + "'s already.");
    LineEdits edits(page, line);
    std::vector<std::string> emptied;
    // Givers go in ascending page order while their indices shift. Say character 1 gives its last
    // strokes to 3 and one stroke is loose: move-strokes 1 to 3, delete-char 1, then the receiver
    // is at 2, so new-char at 3 and merge at 2.
    for (const auto& [from, given] : holders.ByChar)
        edits.GiveAway(from, given, to, emptied);
    // Strokes in no character join it as a character of its code merged into it.
    if (!holders.Loose.empty()) {
        edits.NewChar(edits.IndexOf(to) + 1, holders.Loose, edits.CodeOfId(to));
        edits.Merge(to);
    }
    return Outcome(edits, emptied, "Moving " + StrokesNamed(strokes));
}

GestureDecision GiveStrokesToNew(const PageStore& page, std::int32_t line,
                                 const std::vector<std::int32_t>& strokes, CodeBytes code) {
    if (const auto why = CheckLine(page, line))
        return Refused(*why);
    const TextLine& text = page.TextLines[static_cast<std::size_t>(line)];
    // The new character is inserted before an emptied one is deleted, so the line needs room for
    // one more even when the final count would be the same.
    if (text.CharCount >= MaxCharsPerLine)
        return Refused("Line " + std::to_string(line) + " has no room for another character.");
    Holders holders;
    if (const auto why = FindHolders(page, line, strokes, holders))
        return Refused(*why);
    if (holders.ByChar.empty() && holders.Loose.empty())
        return Refused("Select the strokes of the new character first (Shift+drag over them).");
    LineEdits edits(page, line);
    std::vector<std::string> emptied;
    int added = 0;
    if (holders.ByChar.empty()) {
        // Made of strokes in no character: placed among the characters as the line lists its
        // strokes, after the last whose strokes come before them; at the end when the line
        // lists none of them.
        const std::vector<std::int16_t> order = ListOf(text.StrokeIndices.get(), text.StrokeCount);
        // A stroke missing from the line's list ranks last, and so cannot count as coming before
        // another.
        const auto at = [&order](std::int32_t s) {
            const auto found = std::find(order.begin(), order.end(), s);
            return found == order.end() ? std::numeric_limits<std::ptrdiff_t>::max()
                                        : found - order.begin();
        };
        std::ptrdiff_t first = std::numeric_limits<std::ptrdiff_t>::max();
        for (const std::int32_t s : holders.Loose)
            first = std::min(first, at(s));
        std::int32_t position = text.CharCount;
        if (first != std::numeric_limits<std::ptrdiff_t>::max()) {
            // With the line listing 7, 8, 9, 10, character 0 holding 7 and character 1 holding 10,
            // the loose strokes 8 and 9 give first = 1. Character 0 has 7 at place 0, so position
            // becomes 1; 10 at place 3 does not move it on. The new character lands between the
            // two. If no character has an earlier stroke, position stays 0.
            position = 0;
            for (std::int32_t c = 0; c < text.CharCount; ++c) {
                const CharRecord& character = text.Chars[static_cast<std::size_t>(c)];
                for (const std::int16_t s :
                     ListOf(character.StrokeIndices.get(), character.StrokeCount))
                    if (at(s) < first) {
                        position = c + 1;
                        break;
                    }
            }
        }
        edits.NewChar(position, holders.Loose, code);
        return {Kind::Decided, std::move(edits.Made), {}};
    }
    // The lowest giving character creates the new one, since there is no receiver yet for GiveAway
    // to name; the other givers can then use GiveAway.
    auto source = holders.ByChar.begin();
    const int first = source->first;
    if (edits.LeftEmpty(first, source->second)) {
        emptied.push_back("character " + std::to_string(first) + " (" +
                          CodeOf(edits.CodeOfId(first)) + ")");
        added = edits.MoveToNew(first, source->second, code);
        // With 2 and 3 both giving their last strokes, the new character is inserted at 3 and
        // moves to 2 when the old 2 is deleted. The old 3 is then at 3, right beside it, so one
        // delete-char from 3 to 2 finishes the job.
        edits.Delete(first, std::nullopt);
    } else {
        added = edits.MoveToNew(first, source->second, code);
    }
    for (++source; source != holders.ByChar.end(); ++source)
        edits.GiveAway(source->first, source->second, added, emptied);
    // Loose strokes have no character to be moved from, so they become a temporary character after
    // the new one, with the same code, and are merged into it.
    if (!holders.Loose.empty()) {
        edits.NewChar(edits.IndexOf(added) + 1, holders.Loose, code);
        edits.Merge(added);
    }
    return Outcome(edits, emptied, "Moving " + StrokesNamed(strokes));
}

GestureDecision StrokeClicked(const PageStore& page, CharRef selected, std::int32_t stroke) {
    if (const auto why = CheckCharacter(page, selected))
        return Refused(*why);
    const TextLine& text = page.TextLines[static_cast<std::size_t>(selected.Line)];
    Holders holders;
    if (const auto why = FindHolders(page, selected.Line, {stroke}, holders))
        return Refused(*why);
    // A stroke in no character joins the selected one at once, with no neighbour involved and no
    // question.
    if (!holders.Loose.empty())
        return GiveStrokes(page, selected.Line, {stroke}, selected.Char);
    // One stroke that is not loose has exactly one holder, so the map has its single entry here.
    const std::int32_t holder = holders.ByChar.begin()->first;
    if (holder == selected.Char) {
        const CharRecord& character = text.Chars[static_cast<std::size_t>(holder)];
        // Counted without repeats, because a split takes every listing of the stroke: a character
        // listing 5, 5 would be left empty and is refused, while 5, 5, 6 can give up 5 and keep 6.
        std::vector<std::int16_t> distinct =
            ListOf(character.StrokeIndices.get(), character.StrokeCount);
        std::sort(distinct.begin(), distinct.end());
        if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() < 2)
            return Refused("Stroke " + std::to_string(stroke) +
                           " is the character's only stroke: select a neighbour and Shift+click "
                           "it to give it there.");
        LineEdits edits(page, selected.Line);
        edits.MoveToNew(holder, {stroke}, edits.CodeOfId(holder), ReviewAction::Split);
        return {Kind::NeedsConfirmation, std::move(edits.Made),
                "Split stroke " + std::to_string(stroke) + " off character " +
                    std::to_string(holder) + " (" + CodeHex(character.Code) +
                    ") into a new character after it?"};
    }
    if (std::abs(holder - selected.Char) != 1)
        return Refused("Stroke " + std::to_string(stroke) +
                       " is not in a character beside the selected one: only its neighbours give "
                       "it strokes.");
    return GiveStrokes(page, selected.Line, {stroke}, selected.Char);
}

GestureDecision DeleteCharacter(const PageStore& page, CharRef character,
                                std::optional<std::int32_t> to) {
    if (const auto why = CheckCharacter(page, character))
        return Refused(*why);
    const TextLine& text = page.TextLines[static_cast<std::size_t>(character.Line)];
    // A receiver off the line is refused, and the wording follows the side asked for: -1 is below
    // the character's index and reads as the first character, an index past the end as the last.
    if (to && (*to < 0 || *to >= text.CharCount))
        return Refused(std::string(*to < character.Char ? "The first" : "The last") +
                       " character has no neighbour there to take its strokes.");
    LineEdits edits(page, character.Line);
    edits.Delete(character.Char, to);
    return {Kind::Decided, std::move(edits.Made), {}};
}

GestureDecision MergeWithNext(const PageStore& page, CharRef character, bool keepNext) {
    if (const auto why = CheckCharacter(page, character))
        return Refused(*why);
    const TextLine& text = page.TextLines[static_cast<std::size_t>(character.Line)];
    if (character.Char + 1 >= text.CharCount)
        return Refused("The character is the line's last character: nothing to merge.");
    LineEdits edits(page, character.Line);
    // Copied before the merge, which removes the next character and its code with it.
    const CodeBytes next = edits.CodeOfId(character.Char + 1);
    edits.Merge(character.Char);
    // The merged character keeps its index, so the relabel names the same one as the merge. It
    // comes second, with the character's own code as Old, because that is the code the merge
    // leaves. With equal codes there is nothing to relabel and the merge stands alone.
    if (keepNext && next != edits.CodeOfId(character.Char)) {
        const CharRecord& record = text.Chars[static_cast<std::size_t>(character.Char)];
        ReviewEntry& relabel = edits.Made.emplace_back();
        relabel.Action = ReviewAction::Relabel;
        relabel.Line = character.Line;
        relabel.Char = character.Char;
        relabel.Old = {record.Code[0], record.Code[1]};
        relabel.New = next;
    }
    return {Kind::Decided, std::move(edits.Made), {}};
}

// No index shifts in a relabel, so the single entry is built straight from the page without a
// working copy of the line.
GestureDecision Relabel(const PageStore& page, CharRef character, CodeBytes code) {
    if (const auto why = CheckCharacter(page, character))
        return Refused(*why);
    const TextLine& text = page.TextLines[static_cast<std::size_t>(character.Line)];
    const CharRecord& record = text.Chars[static_cast<std::size_t>(character.Char)];
    ReviewEntry relabel;
    relabel.Action = ReviewAction::Relabel;
    relabel.Line = character.Line;
    relabel.Char = character.Char;
    relabel.Old = {record.Code[0], record.Code[1]};
    relabel.New = code;
    if (relabel.Old == relabel.New)
        return Refused("The character has the code " + CodeOf(code) + " already.");
    return {Kind::Decided, {relabel}, {}};
}

} // namespace qins::dataset
