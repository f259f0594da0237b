// What a gesture in the window comes to, without the window: the entries, a refusal or a
// question, each table row checked by making its entries on the page in order as apply does.

#include "dataset/review/ReviewGesture.h"

#include "dataset/codes/CodeText.h"
#include "dataset/review/PageDiff.h"
#include "dataset/review/ReviewEdits.h"
#include "tests/dataset/PageOfFixture.h"

#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

using Kind = GestureDecision::Kind;

// Line 0: 啊 阿 埃 of two strokes each (strokes 0-5); line 1 lists strokes 6 and 7 and has no
// character; stroke 8 is in no line.
fixture::Page Fixture() {
    fixture::Page page;
    // Stroke s has the points (100s, 5) and (7, s), so no two strokes are alike.
    for (std::int16_t s = 0; s < 9; ++s)
        page.strokes.push_back({{{static_cast<std::int16_t>(100 * s), 5}, {7, s}}});
    fixture::Line first;
    // Character c gets the strokes 2c and 2c + 1 and the code b0 a1+c; for c = 1 that is b0a2 with
    // strokes 2 and 3.
    for (std::int16_t c = 0; c < 3; ++c) {
        first.strokes.push_back(static_cast<std::int16_t>(2 * c));
        first.strokes.push_back(static_cast<std::int16_t>(2 * c + 1));
        first.chars.push_back(
            {{0xB0, static_cast<unsigned char>(0xA1 + c)},
             {static_cast<std::int16_t>(2 * c), static_cast<std::int16_t>(2 * c + 1)}});
    }
    page.lines = {first, {{6, 7}, {}}};
    return page;
}

// The page's characters, a line each: "b0a1:0,1 b0a2:2,3".
std::string Characters(const PageStore& page) {
    std::string text;
    for (std::int32_t l = 0; l < page.LineCount; ++l) {
        const TextLine& line = page.TextLines[static_cast<std::size_t>(l)];
        text += l == 0 ? "" : " | ";
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            text += (c == 0 ? "" : " ") + CodeHex(character.Code) + ":";
            for (std::int16_t k = 0; k < character.StrokeCount; ++k)
                text += (k == 0 ? "" : ",") +
                        std::to_string(character.StrokeIndices[static_cast<std::size_t>(k)]);
        }
    }
    return text;
}

// Writes the entries as "action char", then the strokes as s4, then "to" with the target if there
// is one, parted by "; ". Line and code are not shown; a wrong one comes out when the entries are
// made on the page.
std::string Entries(const std::vector<ReviewEntry>& entries) {
    std::string text;
    for (const ReviewEntry& e : entries) {
        text += (text.empty() ? "" : "; ") + std::string(ActionName(e.Action)) + " " +
                std::to_string(e.Char);
        for (const std::int32_t s : e.Strokes)
            text += " s" + std::to_string(s);
        if (e.To)
            text += " to " + std::to_string(*e.To);
    }
    return text;
}

// Each gesture is decided on an unchanged page. A refusal must give its reason and no entries;
// otherwise the entries are compared as text and then made in order, and the page must come out as
// the row says.
TEST(ReviewGestureTest, EachGestureComesToItsEntriesARefusalOrAQuestion) {
    using Gesture = std::function<GestureDecision(const PageStore&)>;
    // A code that no character of the fixture has, so a new character can be told from the old
    // ones.
    const CodeBytes nu{0xC4, 0xE3};
    const struct {
        const char* name;
        Gesture gesture;
        Kind kind;
        std::string entries; // or the refusal's or question's start
        std::string after;   // the page once they are made
    } cases[] = {
        {"a neighbour's stroke clicked moves",
         [](const PageStore& p) {
             return StrokeClicked(p, {0, 1}, 4);
         },
         Kind::Decided, "move-strokes 2 s4 to 1", "b0a1:0,1 b0a2:2,3,4 b0a3:5 | "},
        {"an own stroke clicked asks before it splits",
         [](const PageStore& p) {
             // Stroke 3 is character 1's own, so the click cuts it off as a character of its own.
             // Both halves keep the code b0a2.
             return StrokeClicked(p, {0, 1}, 3);
         },
         Kind::NeedsConfirmation, "split 1 s3", "b0a1:0,1 b0a2:2 b0a2:3 b0a3:4,5 | "},
        {"a far stroke clicked is refused",
         [](const PageStore& p) {
             // Stroke 5 is in character 2, two places from the selected character 0, and a click
             // reaches only to a neighbour.
             return StrokeClicked(p, {0, 0}, 5);
         },
         Kind::Refused, "Stroke 5 is not in a character beside", ""},
        {"strokes of two characters given to the selected; one emptied asks and is deleted",
         [](const PageStore& p) {
             // Strokes 0 and 1 are all that character 0 has, so it is deleted into character 1 in
             // one entry. That shifts the rest down by one: the second entry calls the old
             // character 2 by 1 and the target by 0.
             return GiveStrokes(p, 0, {0, 1, 4}, 1);
         },
         Kind::NeedsConfirmation, "delete-char 0 to 1; move-strokes 1 s4 to 0",
         "b0a2:2,3,0,1,4 b0a3:5 | "},
        {"a character far off emptied: moved, then deleted",
         [](const PageStore& p) {
             // Character 2 is emptied too, but it is not beside character 0, and delete-char hands
             // strokes only to a neighbour. So the strokes are moved first and the empty character
             // is deleted after.
             return GiveStrokes(p, 0, {4, 5}, 0);
         },
         Kind::NeedsConfirmation, "move-strokes 2 s4 s5 to 0; delete-char 2",
         "b0a1:0,1,4,5 b0a2:2,3 | "},
        {"a stroke in no character joins the selected",
         [](const PageStore& p) { return GiveStrokes(p, 0, {8}, 2); }, Kind::Decided,
         "new-char 3 s8; merge 2", "b0a1:0,1 b0a2:2,3 b0a3:4,5,8 | "},
        {"its own strokes are refused",
         [](const PageStore& p) { return GiveStrokes(p, 0, {2}, 1); }, Kind::Refused,
         "The strokes are character 1's already", ""},
        {"another line's strokes are refused",
         [](const PageStore& p) { return GiveStrokes(p, 0, {6}, 1); }, Kind::Refused,
         "Stroke 6 is in line 1", ""},
        {"strokes of two characters to a new one, after the first",
         [nu](const PageStore& p) {
             // The first entry names no target and so makes the new character at place 1. The old
             // character 1 is at place 2 from then on, which is where the second entry takes
             // stroke 2 from.
             return GiveStrokesToNew(p, 0, {1, 2}, nu);
         },
         Kind::Decided, "move-strokes 0 s1; move-strokes 2 s2 to 1",
         "b0a1:0 c4e3:1,2 b0a2:3 b0a3:4,5 | "},
        {"a line without characters gets one of its strokes",
         [nu](const PageStore& p) {
             return GiveStrokesToNew(p, 1, {6, 7}, nu);
         },
         Kind::Decided, "new-char 0 s6 s7", "b0a1:0,1 b0a2:2,3 b0a3:4,5 | c4e3:6,7"},
        {"a stroke of no line becomes a character at the line's end",
         [nu](const PageStore& p) { return GiveStrokesToNew(p, 0, {8}, nu); }, Kind::Decided,
         "new-char 3 s8", "b0a1:0,1 b0a2:2,3 b0a3:4,5 c4e3:8 | "},
        {"a character deleted, its strokes to no character",
         [](const PageStore& p) {
             return DeleteCharacter(p, {0, 1}, std::nullopt);
         },
         Kind::Decided, "delete-char 1", "b0a1:0,1 b0a3:4,5 | "},
        {"a character deleted, its strokes to the previous",
         [](const PageStore& p) {
             return DeleteCharacter(p, {0, 1}, 0);
         },
         Kind::Decided, "delete-char 1 to 0", "b0a1:0,1,2,3 b0a3:4,5 | "},
        {"the first character has no previous",
         [](const PageStore& p) {
             // The place before character 0 is -1, which must be refused and not taken as an
             // index.
             return DeleteCharacter(p, {0, 0}, -1);
         },
         Kind::Refused, "The first character has no neighbour", ""},
        {"a merge keeping the next's code",
         [](const PageStore& p) {
             // A merge keeps the first character's code, so keeping the next one's takes a relabel
             // after it.
             return MergeWithNext(p, {0, 0}, true);
         },
         Kind::Decided, "merge 0; relabel 0", "b0a2:0,1,2,3 b0a3:4,5 | "},
        {"a merge of the last character is refused",
         [](const PageStore& p) {
             return MergeWithNext(p, {0, 2}, false);
         },
         Kind::Refused, "The character is the line's last", ""},
        {"a relabel to the code it has is refused",
         [](const PageStore& p) {
             return Relabel(p, {0, 0}, {0xB0, 0xA1});
         },
         Kind::Refused, "The character has the code b0a1 already", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A page of its own for each row, since making the entries changes it.
        const auto page = StoreOf(Fixture());
        GestureDecision decision = c.gesture(*page);
        EXPECT_EQ(decision.What, c.kind) << decision.Why;
        if (c.kind == Kind::Refused) {
            // rfind from position 0 matches only at the start, so the row may give just the
            // beginning of the reason.
            EXPECT_EQ(decision.Why.rfind(c.entries, 0), 0U) << decision.Why;
            EXPECT_TRUE(decision.Entries.empty());
            continue;
        }
        EXPECT_EQ(Entries(decision.Entries), c.entries);
        // The order matters: an entry's character numbers count on the entries before it having
        // been made.
        for (const ReviewEntry& entry : decision.Entries) {
            std::string problem;
            ASSERT_TRUE(ApplyDecision(*page, entry, problem)) << problem;
        }
        EXPECT_EQ(Characters(*page), c.after);
    }
}

// The new actions on the page, their refusals leaving it as it was, and what diff shows of them.
TEST(ReviewGestureTest, NewAndDeletedCharactersAreMadeAndShownByDiff) {
    // New is filled in for delete-char as well, and the entry must still be made.
    const auto entry = [](ReviewAction action, std::int32_t line, std::int32_t character) {
        ReviewEntry e;
        e.Action = action;
        e.Line = line;
        e.Char = character;
        e.New = {0xC4, 0xE3};
        return e;
    };
    ReviewEntry newChar = entry(ReviewAction::NewChar, 0, 1);
    newChar.Strokes = {8};
    ReviewEntry taken = newChar;
    taken.Strokes = {2};
    ReviewEntry twice = newChar;
    twice.Strokes = {8, 8};
    ReviewEntry past = entry(ReviewAction::NewChar, 0, 4);
    past.Strokes = {8};
    ReviewEntry far = entry(ReviewAction::DeleteChar, 0, 0);
    far.To = 2;
    // The problem must match in full. No changes are listed for a refused entry, so its page must
    // still equal the one read.
    const struct {
        const char* name;
        ReviewEntry decision;
        std::string problem; // empty: made
        std::vector<std::string> changes;
    } cases[] = {
        {"new-char of a stroke of no line",
         newChar,
         "",
         {"line-strokes line=0 added=8", "chars line=0 3->4", "char-added line=0 new_char=1",
          "cut line=0 stroke=8 none->1"}},
        {"new-char of a character's stroke", taken, "stroke 2 is in line 0 char 1", {}},
        {"new-char naming a stroke twice", twice, "stroke 8 is named twice", {}},
        {"new-char past the line's end", past, "char 4 is beyond line 0's 3 characters", {}},
        {"delete-char",
         entry(ReviewAction::DeleteChar, 0, 1),
         "",
         {"chars line=0 3->2", "char-removed line=0 char=1"}},
        {"delete-char to a character not beside it",
         far,
         "char 2 is no neighbour of line 0 char 0",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two stores of the same page: one stays as read, the other takes the decision, and the
        // comparison shows what it did.
        const auto read = StoreOf(Fixture());
        const auto page = StoreOf(Fixture());
        std::string problem;
        EXPECT_EQ(ApplyDecision(*page, c.decision, problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        std::vector<std::string> changes;
        for (const PageChange& change : ComparePages(*read, *page)) {
            std::string text =
                std::string(ChangeName(change.What)) + " line=" + std::to_string(change.Line);
            switch (change.What) {
            case PageChange::Kind::LineStrokes:
                for (const std::int32_t s : change.Added)
                    text += " added=" + std::to_string(s);
                break;
            case PageChange::Kind::Chars:
                text += " " + std::to_string(change.Old) + "->" + std::to_string(change.New);
                break;
            case PageChange::Kind::CharAdded:
                text += " new_char=" + std::to_string(change.NewChar);
                break;
            case PageChange::Kind::CharRemoved:
                text += " char=" + std::to_string(change.Char);
                break;
            // A negative character number stands for no character, so stroke 8 going from none
            // into the new character 1 reads "none->1".
            case PageChange::Kind::Cut:
                text += " stroke=" + std::to_string(change.NewStroke) + " " +
                        (change.Char < 0 ? "none" : std::to_string(change.Char)) + "->" +
                        (change.NewChar < 0 ? "none" : std::to_string(change.NewChar));
                break;
            // Other kinds give just their name and line, which is enough to fail a row that does
            // not expect them.
            default:
                break;
            }
            changes.push_back(text);
        }
        EXPECT_EQ(changes, c.changes);
    }
}

} // namespace
} // namespace qins::dataset
