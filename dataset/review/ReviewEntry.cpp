/*
 * Writes a review entry as one line of JSON and reads such a line back. EntryLine puts down the
 * common fields, then the sample and place, then what the action needs; ParseEntryLine takes them
 * in a similar order, with EntryFields doing the lookups and keeping the reason for the first
 * failure. The two directions share their keys and the table of action names, so a field added to
 * one must be added to the other. An undo is the exception in both: it names the entry it undoes,
 * and no sample or place.
 */
#include "dataset/review/ReviewEntry.h"

#include "dataset/review/ShiftLabels.h"
#include "output/JsonText.h"
#include "sample/PageStore.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace qins::dataset {
namespace {

using Json = nlohmann::ordered_json;
// Reading needs no key order, and the plain object parses faster.
using Parsed = nlohmann::json;

// A name's index is the value of its ReviewAction: ActionName indexes the table and ParseEntryLine
// turns a found index back into the action. The order must therefore match the enumeration, and a
// changed name makes lines already written with the old one unreadable.
constexpr std::array<std::string_view, 11> ActionNames{
    "flag", "unflag",   "relabel",     "move-strokes", "split",        "merge",
    "undo", "new-char", "delete-char", "keep",         ShiftLabelsName};
// Checked only on reading; EntryLine writes the category as it stands, so a wrong one is noticed
// when the line is read back.
constexpr std::array<std::string_view, 4> Categories{"wrong-code", "wrong-cut", "bad-writing",
                                                     "other"};

std::string CodeHexOf(const CodeBytes& code) {
    return HexOf(std::string_view(reinterpret_cast<const char*>(code.data()), code.size()));
}

// Takes lower-case digits only; an upper-case digit or an odd length gives nullopt, while an empty
// text gives an empty string. For "b0" the value goes from 11 to 11 * 16 + 0 = 176, which becomes
// one byte.
std::optional<std::string> Unhex(std::string_view hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (const char digit : hex.substr(i, 2)) {
            const auto at = std::string_view("0123456789abcdef").find(digit);
            if (at == std::string_view::npos)
                return std::nullopt;
            value = value * 16 + static_cast<int>(at);
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Reading one entry: each lookup says what is missing or wrong.
class EntryFields {
public:
    EntryFields(const Parsed& object, std::string& problem) : Object(object), Problem(problem) {}

    template <class T> bool Take(const char* key, T& value) {
        const auto found = Object.find(key);
        if (found == Object.end())
            return Fail(std::string("no \"") + key + "\"");
        // A value of the wrong JSON type makes get throw; caught here, it becomes an ordinary
        // failure with a message, so a bad line never ends the reading with an exception.
        try {
            value = found->template get<T>();
        } catch (const nlohmann::json::exception&) {
            return Fail(std::string("\"") + key + "\" is not what it should be");
        }
        return true;
    }

    // An integer written as one (no fraction, no exponent, no boolean) within [low, high]:
    // anything else would be wrapped, cut or taken as 1 by a plain conversion.
    template <class T>
    bool Integer(const char* key, T& value, std::int64_t low = 0,
                 std::int64_t high = std::numeric_limits<T>::max()) {
        // The default limits are 0 and the largest value of T, so a field that may be negative has
        // to pass its own lower limit.
        const auto found = Object.find(key);
        if (found == Object.end())
            return Fail(std::string("no \"") + key + "\"");
        return IntegerOf(*found, key, value, low, high);
    }

    // Each element of the array at key, as Integer checks it.
    bool Integers(const char* key, std::vector<std::int32_t>& values) {
        const auto found = Object.find(key);
        if (found == Object.end())
            return Fail(std::string("no \"") + key + "\"");
        if (!found->is_array())
            return Fail(std::string("\"") + key + "\" is not a list of integers");
        // Cleared first, so the result holds this array alone. On failure the elements read so far
        // stay in values, and the caller must not use them.
        values.clear();
        for (const Parsed& element : *found)
            if (!IntegerOf(element, key, values.emplace_back(), 0,
                           std::numeric_limits<std::int32_t>::max()))
                return false;
        return true;
    }

    // Tells only that the key is there: a key with the value null counts, and the lookup that
    // follows then fails.
    bool Has(const char* key) const { return Object.contains(key); }

    // A missing key is a success and leaves value as it was; a key with a value of the wrong type
    // still fails.
    template <class T> bool TakeIfThere(const char* key, T& value) {
        return !Object.contains(key) || Take(key, value);
    }

    // Four digits make exactly two bytes, and code is assigned only after that check.
    bool Code(const char* key, CodeBytes& code) {
        std::string hex;
        if (!Take(key, hex))
            return false;
        const auto bytes = Unhex(hex);
        if (!bytes || bytes->size() != 2)
            return Fail(std::string("\"") + key + "\" is not a code of four hex digits");
        code = {static_cast<unsigned char>((*bytes)[0]), static_cast<unsigned char>((*bytes)[1])};
        return true;
    }

    // Keeps the first message, which comes from the innermost check and is the most exact; a
    // caller's more general Fail does not replace it. Problem must therefore be empty when reading
    // starts. The false result lets checks be chained with && and ||.
    bool Fail(std::string why) {
        if (Problem.empty())
            Problem = std::move(why);
        return false;
    }

private:
    template <class T>
    bool IntegerOf(const Parsed& number, const char* key, T& value, std::int64_t low,
                   std::int64_t high) {
        const auto range = [&] {
            return std::string("\"") + key + "\" is not an integer from " + std::to_string(low) +
                   " to " + std::to_string(high);
        };
        // The parser stores integers without a minus sign as unsigned. They are compared as such,
        // since a number above the signed 64-bit range would turn negative if read as signed.
        if (number.is_number_unsigned()) {
            const auto got = number.get<std::uint64_t>();
            // A negative low is skipped, not cast: -5 as an unsigned number would be close to
            // 2^64, and each valid value would seem too small.
            if (got > static_cast<std::uint64_t>(high) ||
                (low > 0 && got < static_cast<std::uint64_t>(low)))
                return Fail(range());
            value = static_cast<T>(got);
            return true;
        }
        // Stops 3.0, 1e2, true and "3" alike; what passes is a negative integer.
        if (!number.is_number_integer())
            return Fail(range());
        const auto got = number.get<std::int64_t>();
        if (got < low || got > high)
            return Fail(range());
        value = static_cast<T>(got);
        return true;
    }

    // Both are references, so the parsed object and the problem text must outlive the reader.
    const Parsed& Object;
    std::string& Problem;
};

bool ParseSample(EntryFields& fields, const Parsed& object, ReviewedSample& sample,
                 std::string& problem) {
    const auto found = object.find("sample");
    if (found == object.end() || !found->is_object())
        return fields.Fail("no \"sample\"");
    // Looks up keys in the nested object but shares the problem text with fields, so the first
    // message wins across both.
    EntryFields inner(*found, problem);
    // The hex form wins over "path": when both are there, "path" is a text with replaced bytes
    // that may name no file, and only the hex gives the exact bytes.
    if (found->contains("path_hex")) {
        std::string hex;
        const auto bytes = inner.Take("path_hex", hex) ? Unhex(hex) : std::nullopt;
        if (!bytes)
            return fields.Fail("\"path_hex\" is not hex");
        sample.Path = *bytes;
    } else if (!inner.Take("path", sample.Path)) {
        return false;
    }
    // No file name holds a NUL: a path cut at one would name another file.
    if (sample.Path.find('\0') != std::string::npos)
        return fields.Fail("the sample's path holds a NUL");
    return inner.Integer("size", sample.Size, 0, std::numeric_limits<std::int64_t>::max()) &&
           inner.Take("sha256", sample.Sha256);
}

// Reads only the fields that belong to entry.Action, which must be set already. Other keys in the
// line are ignored.
bool ParseAction(EntryFields& fields, ReviewEntry& entry) {
    switch (entry.Action) {
    case ReviewAction::Flag:
        return fields.Take("category", entry.Category) &&
               (IsFlagCategory(entry.Category) ||
                fields.Fail("unknown category \"" + entry.Category + "\""));
    case ReviewAction::Relabel:
        return fields.Code("old", entry.Old) && fields.Code("new", entry.New);
    case ReviewAction::MoveStrokes:
        if (!fields.Integers("strokes", entry.Strokes))
            return false;
        // Without "to" the strokes go to a new character, which needs a code; with it, "new" is
        // not read.
        if (!fields.Has("to"))
            return fields.Code("new", entry.New);
        // emplace creates the value that Integer then fills, so To is set even if the lookup
        // fails.
        return fields.Integer("to", entry.To.emplace());
    case ReviewAction::Split:
    case ReviewAction::NewChar:
        return fields.Integers("strokes", entry.Strokes) && fields.Code("new", entry.New);
    case ReviewAction::DeleteChar:
        // Without "to", To stays empty, which on applying leaves the strokes in the line in no
        // character.
        return !fields.Has("to") || fields.Integer("to", entry.To.emplace());
    case ReviewAction::ShiftLabels:
        // Needs a negative lower limit, as a shift can go either way. The limits let 0 through,
        // hence the separate check after them.
        return fields.Integer(ShiftKey, entry.Shift, 1 - MaxCharsPerLine, MaxCharsPerLine - 1) &&
               (IsLabelShift(entry.Shift) || fields.Fail("\"shift\" is 0: nothing to shift"));
    case ReviewAction::Unflag:
    case ReviewAction::Merge:
    case ReviewAction::Undo:
    case ReviewAction::Keep:
        return true;
    }
    return true;
}

} // namespace

std::string_view ActionName(ReviewAction action) {
    return ActionNames[static_cast<std::size_t>(action)];
}

bool IsFlagCategory(std::string_view category) {
    return std::find(Categories.begin(), Categories.end(), category) != Categories.end();
}

// The ordered JSON type writes keys in the order they are assigned here, so moving an assignment
// changes the line.
std::string EntryLine(const ReviewEntry& entry) {
    Json object;
    object["seq"] = entry.Seq;
    object["time"] = entry.Time;
    bool valid = true;
    // dump throws on text that is not UTF-8, so free text is made valid first. For the user and
    // the note the flag is not used: replaced bytes are lost there, unlike in the path.
    object["user"] = Utf8OrReplaced(entry.User, valid);
    object["action"] = ActionName(entry.Action);
    if (entry.Action == ReviewAction::Undo) {
        object["undoes"] = entry.Undoes;
    } else {
        Json sample;
        bool pathValid = true;
        sample["path"] = Utf8OrReplaced(entry.Sample.Path, pathValid);
        // Written beside the readable path only when bytes were replaced, so that ParseSample can
        // restore the exact path.
        if (!pathValid)
            sample["path_hex"] = HexOf(entry.Sample.Path);
        sample["size"] = entry.Sample.Size;
        sample["sha256"] = entry.Sample.Sha256;
        object["sample"] = std::move(sample);
        object["page"] = entry.Page;
        object["page_number"] = entry.PageNumber;
        object["line"] = entry.Line;
        object["char"] = entry.Char;
    }
    switch (entry.Action) {
    case ReviewAction::Flag:
        object["category"] = entry.Category;
        break;
    case ReviewAction::Relabel:
        object["old"] = CodeHexOf(entry.Old);
        object["new"] = CodeHexOf(entry.New);
        break;
    case ReviewAction::MoveStrokes:
        object["strokes"] = entry.Strokes;
        // Exactly one of "to" and "new" is written, and ParseAction chooses its reading by whether
        // "to" is there.
        if (entry.To)
            object["to"] = *entry.To;
        else
            object["new"] = CodeHexOf(entry.New);
        break;
    case ReviewAction::Split:
    case ReviewAction::NewChar:
        object["strokes"] = entry.Strokes;
        object["new"] = CodeHexOf(entry.New);
        break;
    case ReviewAction::DeleteChar:
        if (entry.To)
            object["to"] = *entry.To;
        break;
    case ReviewAction::ShiftLabels:
        object[ShiftKey] = entry.Shift;
        break;
    case ReviewAction::Unflag:
    case ReviewAction::Merge:
    case ReviewAction::Undo:
    case ReviewAction::Keep:
        break;
    }
    if (!entry.Note.empty()) {
        bool noteValid = true;
        object["note"] = Utf8OrReplaced(entry.Note, noteValid);
    }
    // Without an indent, dump puts no line breaks between fields and escapes those inside strings,
    // so a note of several lines still makes one line.
    return object.dump();
}

bool ParseEntryLine(std::string_view line, ReviewEntry& entry, std::string& problem) {
    problem.clear();
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
    // next.
    const Parsed object = Parsed::parse(line, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // Resets an entry used before, so that an old note or To cannot survive where this line has
    // none. After a failure the entry may be partly filled.
    entry = ReviewEntry{};
    EntryFields fields(object, problem);
    std::string action;
    if (!fields.Integer("seq", entry.Seq) || !fields.Take("time", entry.Time) ||
        !fields.Take("user", entry.User) || !fields.Take("action", action))
        return false;
    const auto named = std::find(ActionNames.begin(), ActionNames.end(), action);
    if (named == ActionNames.end())
        return fields.Fail("unknown action \"" + action + "\"");
    entry.Action = static_cast<ReviewAction>(named - ActionNames.begin());
    // Read before the undo branch returns, so an undo can carry a note as well.
    if (!fields.TakeIfThere("note", entry.Note))
        return false;
    if (entry.Action == ReviewAction::Undo)
        return fields.Integer("undoes", entry.Undoes);
    // Pages count from 1, while lines and characters start at 0. The page number may be any 32-bit
    // integer, negative ones included, so it needs a lower limit of its own.
    return ParseSample(fields, object, entry.Sample, problem) &&
           fields.Integer("page", entry.Page, 1, std::numeric_limits<std::int32_t>::max()) &&
           fields.Integer("page_number", entry.PageNumber,
                          std::numeric_limits<std::int32_t>::min()) &&
           fields.Integer("line", entry.Line) && fields.Integer("char", entry.Char) &&
           ParseAction(fields, entry);
}

} // namespace qins::dataset
