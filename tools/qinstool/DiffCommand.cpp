/*
 * Compares two files, or the files of two folders paired by relative path, and reports each
 * difference as a text line or a JSON object. Diff parses the arguments, lists both sides and
 * pairs them. It hands the pairs that have both sides to RunInPathOrder, whose first callback
 * compares and whose second writes through DiffWriter. One-sided pairs bypass the workers and are
 * slotted in between those results, by a cursor over the pair list. Differences go to standard
 * output, while damage, errors and the summary go to standard error. The counts gathered while
 * writing decide the exit status.
 */
#include "tools/qinstool/DiffCommand.h"

#include "dataset/codes/CodeText.h"
#include "dataset/engine/Dataset.h"
#include "dataset/review/FileDiff.h"
#include "output/JsonText.h"
#include "tools/common/CommandLine.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace qins {
namespace {

using dataset::FileComparison;
using dataset::FilePair;
using dataset::PageChange;
using Kind = PageChange::Kind;

constexpr const char* DiffUsage =
    "usage: qinstool diff A B [-r] [--kind qins|qinl] [-j N] [--format text|jsonl] [-q]\n";

std::string DiffHelp() {
    return std::string(DiffUsage) +
           "Compares two sample files, or two folders file by file (matched by their paths\n"
           "relative to each folder), page by page at each position: how B differs from A.\n"
           "  A, B                two sample files or two folders (*.qins and *.qinl)\n"
           "  -r, --recursive     also the files in the folders' sub-folders\n"
           "  --kind qins|qinl    read every file as this kind, whatever its extension\n"
           "  -j, --jobs N        compare N pairs of files at once (default: one for each core)\n"
           "  -q, --quiet         no progress line and no summary on standard error\n"
           "  --format text       (the default) one line a difference: PATH: page K: ...\n"
           "  --format jsonl      one JSON object a difference: path, what (WHAT), and page, "
           "line,\n"
           "                      char, new_char, stroke, new_stroke, old, new, removed, added,\n"
           "                      code, text, old_text, new_text as the difference has them\n"
           "WHAT is one of only-before, only-after, header, pages (the page counts),\n"
           "page-number, strokes (the count), stroke-removed, stroke-added, stroke-moved,\n"
           "lines, line-strokes, chars, char-removed, char-added, code and cut.\n"
           "Strokes are compared by their points: a stroke is added, removed or moved (out of\n"
           "order); characters by code and strokes: a code change shows both codes, a cut shows\n"
           "which stroke went from which character to which.\n"
           "Exit status: 0 the same, 1 different, 2 a file cannot be opened or the command line\n"
           "is wrong.\n";
}

// Follows symbolic links, as stat does, so a link to a folder counts as a folder. A path that
// cannot be examined counts as no folder: two missing paths therefore pass the check in Diff that
// both are of one sort, and reach the file search.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The hex form is there for each code; the text follows after a space only when the code has one.
std::string CodeLabel(const std::array<unsigned char, 3>& code) {
    const auto text = dataset::CodeTextUtf8(code.data());
    return dataset::CodeHex(code.data()) + (text ? " " + *text : std::string());
}

// A code without text gives null, so the key stays in the object and a reader can tell "no text"
// from a text.
nlohmann::ordered_json CodeJson(const std::array<unsigned char, 3>& code) {
    const auto text = dataset::CodeTextUtf8(code.data());
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// A negative index means that the stroke belongs to no character, which a cut can have on either
// side: -1 gives "no character", 0 gives "char 0".
std::string CharName(std::int32_t index) {
    return index < 0 ? "no character" : "char " + std::to_string(index);
}

// Strokes 3 and 4 give "3 4"; an empty list gives "none", so that a line which only gained stroke
// 5 reads "strokes removed none, added 5".
std::string Listed(const std::vector<std::int32_t>& strokes) {
    std::string text;
    for (const std::int32_t s : strokes)
        text += (text.empty() ? "" : " ") + std::to_string(s);
    return text.empty() ? "none" : text;
}

// The part of a text line after "page K: ". The switch has no default, so that a compiler which
// warns of unhandled enumerators points at a new Kind; AddChangeFields needs the same case added.
std::string ChangeText(const PageChange& c) {
    // Built for every kind but used only by those that concern a text line; page and stroke
    // changes leave c.Line out.
    const std::string line = "line " + std::to_string(c.Line) + ": ";
    switch (c.What) {
    case Kind::PageNumber:
        return "page number " + std::to_string(c.Old) + " -> " + std::to_string(c.New);
    case Kind::Strokes:
        return "strokes " + std::to_string(c.Old) + " -> " + std::to_string(c.New);
    case Kind::StrokeRemoved:
        return "stroke " + std::to_string(c.Stroke) + " removed";
    case Kind::StrokeAdded:
        return "stroke " + std::to_string(c.NewStroke) + " added";
    case Kind::StrokeMoved:
        return "stroke " + std::to_string(c.Stroke) + " moved to " + std::to_string(c.NewStroke);
    case Kind::Lines:
        return "lines " + std::to_string(c.Old) + " -> " + std::to_string(c.New);
    case Kind::LineStrokes:
        return line + "strokes removed " + Listed(c.Removed) + ", added " + Listed(c.Added);
    case Kind::Chars:
        return line + "chars " + std::to_string(c.Old) + " -> " + std::to_string(c.New);
    case Kind::CharRemoved:
        return line + CharName(c.Char) + " removed (" + CodeLabel(c.OldCode) + ")";
    case Kind::CharAdded:
        return line + CharName(c.NewChar) + " added (" + CodeLabel(c.NewCode) + ")";
    case Kind::Code:
        // The new index is shown only when characters before this one shifted it: Char 2 and
        // NewChar 3 give "char 2 (now 3): code ...", equal indices just "char 2: code ...".
        return line + CharName(c.Char) +
               (c.NewChar != c.Char ? " (now " + std::to_string(c.NewChar) + ")" : "") + ": code " +
               CodeLabel(c.OldCode) + " -> " + CodeLabel(c.NewCode);
    case Kind::Cut:
        // The stroke is named by its index in the second file, and either character may be
        // missing: "stroke 7 moved from no character to char 2".
        return line + "stroke " + std::to_string(c.NewStroke) + " moved from " + CharName(c.Char) +
               " to " + CharName(c.NewChar);
    }
    return {};
}

// The JSON counterpart of CharName: a negative index becomes null instead of leaking out as a
// number.
nlohmann::ordered_json IndexJson(std::int32_t index) {
    return index < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(index);
}

// Appends to an object that already holds the page. The keys depend on the kind, and so do their
// types: "old" and "new" are numbers for counts but hex strings for a code change, so a reader has
// to look at "what" first.
void AddChangeFields(const PageChange& c, nlohmann::ordered_json& object) {
    switch (c.What) {
    case Kind::PageNumber:
    case Kind::Strokes:
    case Kind::Lines:
        object["old"] = c.Old;
        object["new"] = c.New;
        return;
    case Kind::StrokeRemoved:
        object["stroke"] = c.Stroke;
        return;
    case Kind::StrokeAdded:
        object["new_stroke"] = c.NewStroke;
        return;
    case Kind::StrokeMoved:
        object["stroke"] = c.Stroke;
        object["new_stroke"] = c.NewStroke;
        return;
    case Kind::LineStrokes:
        object["line"] = c.Line;
        object["removed"] = c.Removed;
        object["added"] = c.Added;
        return;
    case Kind::Chars:
        object["line"] = c.Line;
        object["old"] = c.Old;
        object["new"] = c.New;
        return;
    // "code" and "text" describe the one character concerned: its old code when it was removed,
    // its new code when it was added.
    case Kind::CharRemoved:
        object["line"] = c.Line;
        object["char"] = c.Char;
        object["code"] = dataset::CodeHex(c.OldCode.data());
        object["text"] = CodeJson(c.OldCode);
        return;
    case Kind::CharAdded:
        object["line"] = c.Line;
        object["new_char"] = c.NewChar;
        object["code"] = dataset::CodeHex(c.NewCode.data());
        object["text"] = CodeJson(c.NewCode);
        return;
    case Kind::Code:
        object["line"] = c.Line;
        object["char"] = c.Char;
        object["new_char"] = c.NewChar;
        object["old"] = dataset::CodeHex(c.OldCode.data());
        object["new"] = dataset::CodeHex(c.NewCode.data());
        object["old_text"] = CodeJson(c.OldCode);
        object["new_text"] = CodeJson(c.NewCode);
        return;
    // Only here can a character index be negative by design, hence IndexJson; the other kinds
    // write their indices as they are.
    case Kind::Cut:
        object["line"] = c.Line;
        object["new_stroke"] = c.NewStroke;
        object["char"] = IndexJson(c.Char);
        object["new_char"] = IndexJson(c.NewChar);
        return;
    }
}

// Writes the differences of one pair in either format.
class DiffWriter {
public:
    explicit DiffWriter(bool jsonLines) : JsonLines(jsonLines) {}

    // Each format uses its own part of the arguments: text for the text format, what and fields
    // for JSON. A caller has to supply both, since it does not know which is in force.
    void Write(const std::string& path, std::string_view what, const std::string& text,
               nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
        if (!JsonLines) {
            std::cout << path << ": " << text << '\n';
            return;
        }
        nlohmann::ordered_json object;
        bool valid = true;
        // A path is any bytes, but dump() throws on a string that is not UTF-8. The path is
        // therefore written with the bad bytes replaced, and path_hex is added so that the real
        // name is not lost.
        object["path"] = Utf8OrReplaced(path, valid);
        if (!valid)
            object["path_hex"] = HexOf(path);
        object["what"] = what;
        // ordered_json keeps the order of insertion, so path and what lead each object and the
        // fields follow as the caller gave them.
        for (auto& [key, value] : fields.items())
            object[key] = std::move(value);
        std::cout << object.dump() << '\n';
    }

    // Writes from the whole to the detail: header, page counts, then the changes page by page.
    // Equal files write nothing. The caller deals with comparison.Error first.
    void WriteComparison(const std::string& path, const FileComparison& comparison) {
        if (comparison.HeadersDiffer)
            Write(path, "header", "header differs");
        if (comparison.PagesBefore != comparison.PagesAfter)
            Write(path, "pages",
                  "pages " + std::to_string(comparison.PagesBefore) + " -> " +
                      std::to_string(comparison.PagesAfter),
                  {{"old", comparison.PagesBefore}, {"new", comparison.PagesAfter}});
        for (const dataset::PageDifference& page : comparison.Pages)
            for (const PageChange& change : page.Changes) {
                // The page goes in before AddChangeFields, which puts it ahead of the line,
                // character and stroke keys.
                nlohmann::ordered_json fields{{"page", page.Position}};
                AddChangeFields(change, fields);
                Write(path, dataset::ChangeName(change.What),
                      "page " + std::to_string(page.Position) + ": " + ChangeText(change),
                      std::move(fields));
            }
    }

private:
    bool JsonLines;
};

// A pair adds to exactly one of these. They are changed where results are written, not in the
// comparing callback that runs on the workers.
struct Tally {
    std::int64_t Same = 0;
    std::int64_t Different = 0;
    std::int64_t OneSided = 0;
    std::int64_t Errors = 0;
};

int Diff(const std::vector<std::string>& args) {
    dataset::DatasetOptions options;
    bool jsonLines = false;
    // The command's callbacks write to and read jsonLines and options by reference, so both are
    // declared before it. The last callback checks the parsed arguments: an empty string accepts
    // them, any other is the complaint.
    const DatasetCommand command{
        DiffUsage, DiffHelp(), FormatOption(jsonLines), [&]() -> std::string {
            // Which path is "before" and which is "after" comes from their order alone, so exactly
            // two paths are needed and a list of files is refused.
            if (options.Search.Paths.size() != 2 || !options.Search.Lists.empty())
                return "diff compares two files or two folders";
            return {};
        }};
    if (const auto done = ParseDatasetArguments(args, command, options))
        return *done;

    const std::string& first = options.Search.Paths[0];
    const std::string& second = options.Search.Paths[1];
    // The first path decides how both are treated. A folder against a missing path is refused here
    // too, because IsFolder is false for the latter.
    const bool folders = IsFolder(first);
    if (folders != IsFolder(second))
        return UsageError("diff compares two files or two folders, not one of each", DiffUsage);
    // Each side is searched with the same options through this copy. Assigning to
    // options.Search.Paths itself would invalidate first and second, which refer to its elements.
    dataset::FileSearch search = options.Search;
    std::vector<dataset::FoundFile> before;
    std::vector<dataset::FoundFile> after;
    search.Paths = {first};
    if (!FindFilesOrSay(search, false, before, std::cerr))
        return 2;
    search.Paths = {second};
    if (!FindFilesOrSay(search, false, after, std::cerr))
        return 2;
    // Two single files are a pair whatever their names, labelled with the second path; front()
    // needs each successful search to have found its file.
    const std::vector<FilePair> pairs =
        folders ? dataset::PairByRelativePath(first, before, second, after)
                : std::vector<FilePair>{{second, before.front(), after.front()}};

    // The pairs with both sides are compared on the workers, each with a second store of its
    // own for the second file.
    std::vector<dataset::FoundFile> compared;
    // Maps an index in compared to its index in pairs. With pairs 0 and 2 complete and pair 1
    // one-sided, compared holds two files and pairOf is {0, 2}.
    std::vector<std::size_t> pairOf;
    for (std::size_t p = 0; p < pairs.size(); ++p)
        if (pairs[p].Before && pairs[p].After) {
            compared.push_back(*pairs[p].Before);
            pairOf.push_back(p);
        }
    // One slot for each worker, sized before the run so that no slot moves while the workers fill
    // theirs; a store is made only when its worker gets a first pair.
    std::vector<std::unique_ptr<PageStore>> secondStores(dataset::JobCount(options.Jobs));
    DiffWriter writer(jsonLines);
    Tally tally;
    std::size_t next = 0; // the next pair to write
    // Writes the one-sided pairs from next up to, but not including, until. Complete pairs are
    // stepped over, as their own callback writes them.
    const auto writeOneSided = [&](std::size_t until) {
        for (; next < until; ++next) {
            const FilePair& pair = pairs[next];
            if (pair.Before && pair.After)
                continue;
            ++tally.OneSided;
            const std::string& side = pair.Before ? first : second;
            writer.Write(pair.Relative, pair.Before ? "only-before" : "only-after",
                         "only in " + side);
        }
    };
    dataset::RunInPathOrder(
        compared, options.Run(),
        [&](dataset::Worker& worker, const dataset::FoundFile& file) {
            // The index comes from the element's address, which works only because the callback
            // gets a reference into compared; compared must not change during the run.
            const FilePair& pair = pairs[pairOf[static_cast<std::size_t>(&file - compared.data())]];
            auto& store = secondStores[worker.Index];
            if (!store)
                store = std::make_unique<PageStore>();
            return dataset::CompareFiles(worker, *store, *pair.Before, *pair.After);
        },
        [&](const dataset::FoundFile& file, const FileComparison& comparison) {
            // In the example above, the second result has p = 2: pair 1 is written as one-sided
            // first, then next becomes 3. This relies on results arriving in the order of
            // compared.
            const std::size_t p = pairOf[static_cast<std::size_t>(&file - compared.data())];
            writeOneSided(p);
            // Moved on before the error return below, so that a pair that failed is passed as
            // well.
            next = p + 1;
            const std::string& path = pairs[p].Relative;
            // Damage does not stop the comparison: it is told, and the differences in what was
            // read still count.
            for (const std::string& damage : comparison.Damage)
                std::cerr << "qinstool: " << path << ": " << damage
                          << " (compared on what could be read)\n";
            if (!comparison.Error.empty()) {
                ++tally.Errors;
                std::cerr << "qinstool: cannot compare: " << comparison.Error << '\n';
                return;
            }
            // The conditional yields the counter itself, not a copy, so the increment lands in the
            // tally.
            ++(comparison.Same() ? tally.Same : tally.Different);
            writer.WriteComparison(path, comparison);
        });
    // The one-sided pairs after the last complete one, or all of them when no pair was complete.
    writeOneSided(pairs.size());
    const bool written = StandardOutputWritten();
    if (!options.Quiet)
        std::cerr << Counted(pairs.size(), "file", "files") << ": " << tally.Same << " the same, "
                  << tally.Different << " different, " << tally.OneSided << " on one side only, "
                  << tally.Errors << " not compared\n";
    // An output that could not be written or a pair not compared outweighs any difference found: 2
    // wins over 1.
    if (!written || tally.Errors > 0)
        return 2;
    return tally.Different + tally.OneSided > 0 ? 1 : 0;
}

} // namespace

int RunDiffCommand(const std::vector<std::string>& args) {
    return RunCommand([&] { return Diff(args); }, std::cerr);
}

} // namespace qins
