/*
 * Fingerprints the pages of many sample files in parallel, looks for copies among them all and
 * names each one as text or JSON; under --across only copies that cross two splits are named. The
 * files are first gathered into SplitFiles, and from there on a file is known by its index.
 * Workers make the fingerprints, the second callback of RunInPathOrder feeds them to
 * DuplicateSearch, and Finish yields the duplicates for Report to filter and write. A separate
 * pass over the paths finds writers present in two splits. The exit status joins the state of the
 * files with the number of findings.
 */
#include "tools/qinstool/DuplicatesCommand.h"

#include "dataset/engine/Dataset.h"
#include "dataset/suspects/DuplicateSearch.h"
#include "dataset/suspects/WriterKey.h"
#include "output/JsonText.h"
#include "tools/common/CommandLine.h"
#include "tools/qinstool/PlaceOutput.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace qins {
namespace {

using dataset::CharacterPlace;
using dataset::Duplicate;
using dataset::DuplicateKind;
using dataset::PagePlace;

constexpr const char* DuplicatesUsage =
    "usage: qinstool duplicates PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                           [--format text|jsonl] [-q]\n"
    "       qinstool duplicates --across SPLIT SPLIT... [--by file|folder|REGEX] [-r] [-0]\n"
    "                           [--kind qins|qinl] [-j N] [--format text|jsonl] [-q]\n";

std::string DuplicatesHelp() {
    return std::string(DuplicatesUsage) +
           "Reads every page of every sample file and names what is there more than once,\n"
           "whatever the files' names and the pages' numbers:\n"
           "  same-file       files whose every page record is equal\n"
           "  same-page       pages whose records (strokes, lines, characters) are equal\n"
           "  near-page       two pages whose ink is the same up to a shift, a scale and a\n"
           "                  small jitter of its points: pages with as many strokes of as many\n"
           "                  points each, their ink scaled into a grid and compared (each page\n"
           "                  with at most 32 others of its kind, so the cost stays linear)\n"
           "  same-character  a character of at least 24 points whose ink is in another file too,\n"
           "                  shifted\n"
           "A copy is named once, in its largest form: the pages of a copied file, and the\n"
           "characters of a copied page, are not named again.\n" +
           dataset::DatasetOptionsHelp +
           "  --across        the PATHs are the splits of one corpus (two or more), each a list\n"
           "                  of paths, one a line (as split writes them), or a folder: name only\n"
           "                  what crosses two splits, and each writer with files in two splits\n"
           "                  (writer-in-two-splits)\n"
           "  --by file       (with --across, the default) each file's writer is its name\n"
           "                  without the extension\n"
           "  --by folder     the writer is the name of the file's folder\n"
           "  --by REGEX      the writer is the first group (or the whole match) of REGEX\n"
           "                  (ECMAScript) found in the path; a file it does not match has no\n"
           "                  known writer\n"
           "  --format text   (the default) one line a finding: KIND: PLACE = PLACE ..., a place\n"
           "                  being PATH, PATH page K, or PATH page K line L char C, with\n"
           "                  [SPLIT] after it under --across; near-page ends with its distance\n"
           "  --format jsonl  one JSON object a finding: kind, then files, pages or characters\n"
           "                  (path, page, line, char, split), distance for near-page, or for\n"
           "                  writer-in-two-splits writer, known_by and splits (split, files)\n"
           "A summary follows on standard error.\n"
           "Exit status: 0 nothing found, 1 a duplicate found or a page damaged and every file\n"
           "could be opened, 2 a file cannot be opened or the command line is wrong.\n";
}

// What a worker hands to the collecting callback. Error matters only when Opened is false; a
// Damage that is not empty is what marks the file as damaged.
struct FileResult {
    bool Opened = true;
    std::string Error;
    std::string Damage; // the damaged pages, for standard error
    std::vector<dataset::PageFingerprint> Pages;
};

// Runs on a worker and prints nothing: the messages travel in the result, so that those of
// different files do not mix on standard error.
FileResult Fingerprint(dataset::Worker& worker, const dataset::FoundFile& file,
                       const dataset::KnownRecords& known) {
    FileResult result;
    result.Opened = dataset::ReadWholeFile(
        worker, file,
        [&](PageStore& store) {
            // Taken before the damage is looked at, so a damaged page enters the search too, with
            // what could be read of it.
            result.Pages.push_back(dataset::FingerprintOfPage(store, &known));
            if (store.Damage.Fault != ReadFault::None)
                result.Damage += file.Path + ": page " + std::to_string(store.PageCounter) +
                                 " at byte " + std::to_string(store.Damage.Offset) + ": " +
                                 std::string(dataset::FaultName(store.Damage.Fault)) + ": " +
                                 DescribePageDamage(store.Damage) + "\n";
            return true;
        },
        result.Error, PointReading::Stored);
    return result;
}

// By has a default, so it cannot tell whether --by was given; RunDuplicatesCommand keeps byGiven
// for that.
struct DuplicatesOptions {
    dataset::DatasetOptions Files;
    bool JsonLines = false;
    bool Across = false;
    std::string By = "file";
};

// The files to read, and for each the index of its split (all 0 without --across).
struct SplitFiles {
    // Files and SplitOf run in parallel, and SplitOf holds indices into Splits. Two splits of 2
    // and 3 files give SplitOf = 0 0 1 1 1.
    std::vector<dataset::FoundFile> Files;
    std::vector<std::size_t> SplitOf;
    std::vector<std::string> Splits;
};

// False as soon as one search fails, which leaves found partly filled; the caller then gives up.
bool FindSplitFiles(const DuplicatesOptions& options, SplitFiles& found) {
    const dataset::FileSearch& search = options.Files.Search;
    if (!options.Across) {
        // Without --across one split stands for all the files, so looking up a file's split stays
        // valid in Report.
        found.Splits = {""};
        if (!FindFilesOrSay(search, false, found.Files, std::cerr))
            return false;
        found.SplitOf.assign(found.Files.size(), 0);
        return true;
    }
    for (const std::string& path : search.Paths) {
        // The copy keeps the other search options, such as the kind and recursion, and replaces
        // just where to look. Each split is searched by itself, so a file listed in two splits is
        // entered once for each.
        dataset::FileSearch split = search;
        split.Paths.clear();
        std::error_code error;
        // With an error_code the test does not throw: a path that is missing or cannot be examined
        // counts as no folder, is taken for a list and is left to the file search.
        if (std::filesystem::is_directory(path, error))
            split.Paths = {path};
        else
            split.Lists = {path};
        std::vector<dataset::FoundFile> files;
        if (!FindFilesOrSay(split, false, files, std::cerr))
            return false;
        // Splits.size() is the index this path is about to get, so this has to come before the
        // push_back below.
        found.SplitOf.insert(found.SplitOf.end(), files.size(), found.Splits.size());
        found.Files.insert(found.Files.end(), files.begin(), files.end());
        found.Splits.push_back(path);
    }
    return true;
}

// Indexed by the value of DuplicateKind, here and in the summary's counts, so the names must stay
// in the order of its enumerators.
constexpr std::array<const char*, 4> KindNames{"same-file", "same-page", "near-page",
                                               "same-character"};

// Filters and writes the findings. It refers to the SplitFiles without owning them, so they must
// outlive it, and each file index it takes must be one into Found.Files.
struct Report {
    const SplitFiles& Found;
    bool JsonLines;
    bool Across;

    std::string Split(std::size_t file) const { return Found.Splits[Found.SplitOf[file]]; }
    const std::string& Path(std::size_t file) const { return Found.Files[file].Path; }

    // With the place "page 2" under --across this gives "PATH page 2 [SPLIT]"; an empty place
    // leaves the path and its split.
    std::string Text(std::size_t file, const std::string& place) const {
        std::string text = Path(file);
        if (!place.empty())
            text += " " + place;
        if (Across)
            text += " [" + Split(file) + "]";
        return text;
    }
    nlohmann::ordered_json Json(std::size_t file) const {
        nlohmann::ordered_json object;
        AddPathFields(object, Path(file));
        return object;
    }
    // Kept apart from Json so that the split can be added last, after page, line and char. Without
    // --across the key is absent.
    void AddSplit(nlohmann::ordered_json& object, std::size_t file) const {
        if (Across)
            object["split"] = Utf8Of(Split(file));
    }
    // For splits, writers and descriptions, which may hold bytes that are not UTF-8 and would make
    // dump() throw. Unlike for paths, no hex form is added when something was replaced.
    static std::string Utf8Of(const std::string& text) {
        bool valid = true;
        return Utf8OrReplaced(text, valid);
    }

    // Whether the files lie in two splits at least (always, without --across).
    template <class Files> bool Crosses(const Files& files) const {
        // A set, since what counts is how many different splits there are: files in splits 0, 0, 0
        // do not cross, files in 0, 0, 1 do, and then the whole group is named, its two places in
        // split 0 included.
        std::set<std::size_t> splits;
        for (const std::size_t file : files)
            splits.insert(Found.SplitOf[file]);
        return !Across || splits.size() > 1;
    }

    // Writes the duplicate when it is to be named; whether it was.
    bool Write(const Duplicate& duplicate) const {
        // Gathers the files from all three lists, so one test serves every kind. A file that
        // appears twice, as with two equal pages in it, does no harm.
        std::vector<std::size_t> files = duplicate.Files;
        for (const PagePlace& page : duplicate.Pages)
            files.push_back(page.File);
        for (const CharacterPlace& character : duplicate.Characters)
            files.push_back(character.Page.File);
        if (!Crosses(files))
            return false;
        const char* kind = KindNames[static_cast<std::size_t>(duplicate.Kind)];
        if (JsonLines) {
            nlohmann::ordered_json object;
            object["kind"] = kind;
            if (duplicate.Kind == DuplicateKind::SameFile) {
                auto& list = object["files"] = nlohmann::ordered_json::array();
                for (const std::size_t file : duplicate.Files) {
                    nlohmann::ordered_json entry = Json(file);
                    AddSplit(entry, file);
                    list.push_back(entry);
                }
            } else if (duplicate.Kind == DuplicateKind::SameCharacter) {
                auto& list = object["characters"] = nlohmann::ordered_json::array();
                for (const CharacterPlace& c : duplicate.Characters) {
                    nlohmann::ordered_json entry = Json(c.Page.File);
                    entry["page"] = c.Page.Page;
                    entry["line"] = c.Line;
                    entry["char"] = c.Char;
                    AddSplit(entry, c.Page.File);
                    list.push_back(entry);
                }
            } else {
                // A reference into object. ordered_json keeps its members in a vector, so adding a
                // key can move them: distance is therefore set only after the last use of list.
                auto& list = object["pages"] = nlohmann::ordered_json::array();
                for (const PagePlace& page : duplicate.Pages) {
                    nlohmann::ordered_json entry = Json(page.File);
                    entry["page"] = page.Page;
                    AddSplit(entry, page.File);
                    list.push_back(entry);
                }
                if (duplicate.Kind == DuplicateKind::NearPage)
                    object["distance"] = duplicate.Distance;
            }
            std::cout << object.dump() << '\n';
            return true;
        }
        std::cout << kind << ':';
        // std::exchange gives this space before the first place and leaves "between" for the later
        // ones, across all three loops: "same-page: A page 1 = B page 3". Near pages are joined by
        // "~", as they are alike but not equal.
        const char* separator = " ";
        const char* between = duplicate.Kind == DuplicateKind::NearPage ? " ~ " : " = ";
        for (const std::size_t file : duplicate.Files)
            std::cout << std::exchange(separator, between) << Text(file, "");
        // The two -1 mean no line and no character, so only the page is named.
        for (const PagePlace& page : duplicate.Pages)
            std::cout << std::exchange(separator, between)
                      << Text(page.File, PlaceText(page.Page, -1, -1));
        for (const CharacterPlace& c : duplicate.Characters)
            std::cout << std::exchange(separator, between)
                      << Text(c.Page.File, PlaceText(c.Page.Page, c.Line, c.Char));
        if (duplicate.Kind == DuplicateKind::NearPage) {
            // snprintf cuts the text off at the buffer's size instead of running over it. Text
            // shows three decimals, 0.12345 as 0.123, while JSON gets the value unrounded.
            char distance[32];
            std::snprintf(distance, sizeof distance, " (distance %.3f)",
                          static_cast<double>(duplicate.Distance));
            std::cout << distance;
        }
        std::cout << '\n';
        return true;
    }
};

// Each writer with files in two splits or more, named with how it is known; how many.
std::size_t WriteWritersInTwoSplits(const SplitFiles& found, const dataset::WriterKey& key,
                                    bool jsonLines) {
    // Writer, then split, then the indices of the files. The maps are sorted, so writers come out
    // in the order of their names and splits in that of the command line, the same on each run.
    std::map<std::string, std::map<std::size_t, std::vector<std::size_t>>> writers;
    // A file whose writer the key cannot tell is left out, so unknown writers are not lumped
    // together as one.
    for (std::size_t f = 0; f < found.Files.size(); ++f)
        if (const auto writer = key.WriterOf(found.Files[f].Path))
            writers[*writer][found.SplitOf[f]].push_back(f);
    std::size_t count = 0;
    for (const auto& [writer, splits] : writers) {
        // Counts splits, not files: a writer with five files in one split is passed over, one with
        // a single file in each of two splits is named.
        if (splits.size() < 2)
            continue;
        ++count;
        if (jsonLines) {
            nlohmann::ordered_json object;
            object["kind"] = "writer-in-two-splits";
            object["writer"] = Report::Utf8Of(writer);
            object["known_by"] = Report::Utf8Of(key.Description());
            auto& list = object["splits"] = nlohmann::ordered_json::array();
            for (const auto& [split, files] : splits) {
                nlohmann::ordered_json entry;
                entry["split"] = Report::Utf8Of(found.Splits[split]);
                auto& paths = entry["files"] = nlohmann::ordered_json::array();
                for (const std::size_t f : files) {
                    nlohmann::ordered_json path;
                    AddPathFields(path, found.Files[f].Path);
                    paths.push_back(path);
                }
                list.push_back(entry);
            }
            std::cout << object.dump() << '\n';
            continue;
        }
        // Splits are parted by "; " and files by a space: "writer-in-two-splits: W (by ...): A: a1
        // a2; B: b1".
        std::cout << "writer-in-two-splits: " << writer << " (by " << key.Description() << "):";
        const char* separator = " ";
        for (const auto& [split, files] : splits) {
            std::cout << std::exchange(separator, "; ") << found.Splits[split] << ':';
            for (const std::size_t f : files)
                std::cout << ' ' << found.Files[f].Path;
        }
        std::cout << '\n';
    }
    return count;
}

} // namespace

// The order matters: the files must be in place before the run, as their indices serve as
// identities, and each must be added before Finish is called.
int RunDuplicatesCommand(const std::vector<std::string>& args) {
    DuplicatesOptions options;
    std::optional<dataset::WriterKey> key;
    bool byGiven = false;
    // The first callback answers true when it has taken an option and false to leave it to the
    // options shared by the dataset commands. The second checks the whole, once everything is
    // parsed; both work on the locals above by reference.
    const DatasetCommand command{
        DuplicatesUsage, DuplicatesHelp(),
        [&](tools::ArgumentCursor& cursor, std::string& problem) {
            if (TakeFormatOption(cursor, options.JsonLines, problem))
                return true;
            if (cursor.Flag("across")) {
                options.Across = true;
                return true;
            }
            if (const auto by = cursor.Value("by", problem)) {
                options.By = *by;
                byGiven = true;
                return true;
            }
            return false;
        },
        [&] {
            std::string problem;
            if (options.Across && !options.Files.Search.Lists.empty())
                return std::string("--across takes its splits as PATHs, not --files-from");
            if (options.Across && options.Files.Search.Paths.size() < 2)
                return std::string("--across needs two splits or more");
            if (byGiven && !options.Across)
                return std::string("--by is for --across");
            // Parsed without --across too, then from the default "file". When the key is refused,
            // problem says why and becomes the answer; when it stays empty, the arguments are
            // accepted.
            key = dataset::WriterKey::Parse(options.By, problem);
            return problem;
        }};
    if (const auto done = ParseDatasetArguments(args, command, options.Files))
        return *done;

    SplitFiles found;
    if (!FindSplitFiles(options, found))
        return 2;
    // Declared before the run because the workers use search.Known() while the other callback adds
    // files to it.
    dataset::DuplicateSearch search;
    dataset::StatusCounts counts;
    std::int64_t pages = 0;
    dataset::RunInPathOrder(
        found.Files, options.Files.Run(),
        [&](dataset::Worker& worker, const dataset::FoundFile& file) {
            return Fingerprint(worker, file, search.Known());
        },
        [&](const dataset::FoundFile& file, FileResult& result) {
            // Printed before Opened is looked at, so damage met ahead of a failure is told as
            // well.
            std::cerr << result.Damage;
            if (!result.Opened) {
                std::cerr << file.Path << ": cannot open: " << result.Error << '\n';
                // The run goes on with the other files; this one adds no pages and shows in the
                // exit status.
                counts.Add(dataset::FileStatus::Unreadable);
                return;
            }
            counts.Add(result.Damage.empty() ? dataset::FileStatus::Sound
                                             : dataset::FileStatus::Damaged);
            // Has to come before AddFile, which is given the pages by move.
            pages += static_cast<std::int64_t>(result.Pages.size());
            // The position in found.Files, from the element's address: the same index that SplitOf
            // and Report use. It holds because the callback gets a reference into that list.
            search.AddFile(static_cast<std::size_t>(&file - found.Files.data()),
                           std::move(result.Pages));
        });
    const Report report{found, options.JsonLines, options.Across};
    // Counts only what Report wrote, so under --across the copies within one split are in neither
    // the summary nor the exit status.
    std::array<std::size_t, KindNames.size()> named{};
    for (const Duplicate& duplicate : search.Finish(dataset::JobCount(options.Files.Jobs)))
        if (report.Write(duplicate))
            ++named[static_cast<std::size_t>(duplicate.Kind)];
    // The key is dereferenced only under --across, where the check above has already accepted it.
    const std::size_t writers =
        options.Across ? WriteWritersInTwoSplits(found, *key, options.JsonLines) : 0;
    const bool written = StandardOutputWritten();
    // Writers count as findings too: one writer in two splits and no duplicate at all still gives
    // status 1.
    std::size_t total = writers;
    for (const std::size_t count : named)
        total += count;
    if (!options.Files.Quiet) {
        std::cerr << found.Files.size() << " files, " << pages << " pages: ";
        // Each kind is listed, also with 0, and followed by a comma, which is why the writers
        // close the line.
        for (std::size_t k = 0; k < named.size(); ++k)
            std::cerr << named[k] << ' ' << KindNames[k] << ", ";
        std::cerr << writers << " writer-in-two-splits\n";
    }
    // Findings that did not reach the output make the result worthless, so this comes before any
    // other status.
    if (!written)
        return 2;
    // The worse of the two: sound files with a finding give 1, and a finding does not lower a
    // higher status that the files gave.
    return std::max(counts.ExitStatus(), total > 0 ? 1 : 0);
}

} // namespace qins
