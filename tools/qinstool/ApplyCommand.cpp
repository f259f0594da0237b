/*
 * Applies a review to a dataset: it reads the review log, keeps the decisions in force and either
 * lists the flags or writes a tree of copies. Apply goes through fixed stages: decisions are
 * placed below the review's root, corrected and unchanged copies are planned into one list of
 * files, the outputs are planned and checked, and only then is OUTDIR locked and the tree written
 * by workers. Outputs are matched to files by index, so both lists must keep the same order.
 * Refusals from the planning are shown together and end the run before any copy is written.
 */
#include "tools/qinstool/ApplyCommand.h"

#include "dataset/engine/Progress.h"
#include "dataset/engine/SampleFileProbe.h"
#include "dataset/review/CorrectionPlan.h"
#include "dataset/review/ReviewLog.h"
#include "dataset/review/ReviewRoot.h"
#include "dataset/review/ReviewState.h"
#include "dataset/review/UnchangedCopy.h"
#include "output/JsonText.h"
#include "output/OutputFile.h"
#include "output/OutputFolder.h"
#include "output/OutputPlan.h"
#include "output/StopSignals.h"
#include "tools/common/Arguments.h"
#include "tools/common/CommandLine.h"

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace qins {
namespace {

namespace fs = std::filesystem;
using dataset::CorrectedCopy;
using dataset::UnchangedCopy;

// Held in OUTDIR while the copies are written.
constexpr const char* ApplyLockName = ".qinstool-apply.lock";

// One takes the singular, any other count the plural: "1 file", "0 files", "2 files".
std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
using dataset::CorrectionPlan;

constexpr const char* ApplyUsage =
    "usage: qinstool apply REVIEW -o OUTDIR [--link | --changed-only] [--dry-run] [--skip-bad]\n"
    "                     [-j N] [-q]\n"
    "       qinstool apply --flags REVIEW [--format text|jsonl]\n";

constexpr const char* ApplyHelp =
    "Writes the corrected dataset of the review file REVIEW under OUTDIR: every sample below\n"
    "REVIEW's folder (the review's root; found as check -r finds them), each at its path\n"
    "relative to that folder. A sample that the decisions in force correct (relabel,\n"
    "move-strokes, split, merge; undone decisions left out) is a corrected copy, whose\n"
    "unchanged pages are copied byte for byte; every other one is copied as it is, as a\n"
    "reflink where the file system shares blocks, else as a copy. The files and bytes to copy\n"
    "are said on standard error before the first is written.\n"
    "Nothing is written, and the exit status is 2, when REVIEW is missing or no regular file,\n"
    "a line of REVIEW is no decision, a decision names a sample outside the review's root, a\n"
    "sample's size or SHA-256 is not the one recorded, a sample is gone, a decision no longer\n"
    "fits its page, OUTDIR is inside the review's root or holds a sample, a copy would overwrite\n"
    "a file that holds samples (a copy an earlier apply made too: remove it or choose a new\n"
    "OUTDIR), a link below OUTDIR would take a copy out of it, or another apply is writing into\n"
    "OUTDIR. A sample that changes while it is copied is an error. The samples are never\n"
    "written.\n"
    "  -o, --output OUTDIR  where the copies go (folders are made as needed)\n"
    "  --link              hard links to the unchanged samples instead of copies (OUTDIR on their\n"
    "                      file system; a change to either then shows in both)\n"
    "  --changed-only      only the corrected copies, at their paths under OUTDIR\n"
    "  --dry-run           list the corrected copies and the decisions each makes; write nothing\n"
    "  --skip-bad          leave out bad lines, decisions that do not fit or name a sample\n"
    "                      outside the review's root, and samples that are gone, naming each on\n"
    "                      standard error, and apply the rest\n"
    "  --flags             list the flags in force instead (flags change no byte)\n"
    "  --format text|jsonl with --flags: PATH: page P line L char C: CATEGORY: NOTE, or one\n"
    "                      JSON object a flag (path, size, sha256, page, page_number, line,\n"
    "                      char, category, note, seq, user, time)\n"
    "  -j, --jobs N        read and copy N samples at once, 1 to 1024 (default: one for each\n"
    "                      core)\n"
    "  -q, --quiet         nothing on standard error but problems\n"
    "Exit status: 0 done, 1 done with bad decisions left out (--skip-bad), 2 refused or an\n"
    "error, or the command line is wrong.\n";

struct ApplyOptions {
    std::string Review;
    std::string OutDir;
    bool DryRun = false;
    bool SkipBad = false;
    bool Flags = false;
    bool JsonLines = false;
    bool Link = false;
    bool ChangedOnly = false;
    // Stays 0 when -j is not given, a value outside the 1 to 1024 that the help allows for it.
    int Jobs = 0;
    bool Quiet = false;
};

// Gives an exit status when the command ends here, after the help or a usage error, and nothing
// when it is to go on. The order of the tests matters: the known options are tried first, what
// still looks like an option is then unknown, and only the rest is taken as the review file.
std::optional<int> ParseApplyArguments(const std::vector<std::string>& args,
                                       ApplyOptions& options) {
    tools::ArgumentCursor cursor(args);
    std::string problem;
    while (!cursor.AtEnd()) {
        if (cursor.Flag('h', "help")) {
            std::cout << ApplyUsage << ApplyHelp;
            return 0;
        }
        if (cursor.Flag("dry-run"))
            options.DryRun = true;
        else if (cursor.Flag("skip-bad"))
            options.SkipBad = true;
        else if (cursor.Flag("flags"))
            options.Flags = true;
        else if (cursor.Flag("link"))
            options.Link = true;
        else if (cursor.Flag("changed-only"))
            options.ChangedOnly = true;
        else if (cursor.Flag('q', "quiet"))
            options.Quiet = true;
        else if (const auto out = cursor.Value('o', "output", problem))
            options.OutDir = *out;
        else if (const auto format = cursor.Value("format", problem)) {
            if (*format != "text" && *format != "jsonl")
                problem = "--format takes text or jsonl";
            // Set even when the format was refused just above, which does no harm: the problem
            // ends the parse at the end of this round.
            options.JsonLines = *format == "jsonl";
        } else if (const auto jobs = cursor.Number('j', "jobs", dataset::JobsBounds, problem)) {
            options.Jobs = *jobs;
        } else if (cursor.AtOption())
            return UsageError("unknown option " + cursor.OptionAtHand(), ApplyUsage);
        else if (options.Review.empty())
            options.Review = cursor.Operand();
        else
            return UsageError("apply takes one review file", ApplyUsage);
        // Looked at after every argument, so the first bad value is the one reported and nothing
        // after it is read.
        if (!problem.empty())
            return UsageError(problem, ApplyUsage);
    }
    if (options.Review.empty())
        return UsageError("no review file", ApplyUsage);
    // Listing flags writes no copies, so --flags alone does without a folder.
    if (!options.Flags && options.OutDir.empty())
        return UsageError("no output folder (-o OUTDIR)", ApplyUsage);
    if (options.Link && options.ChangedOnly)
        return UsageError("--link links the unchanged samples, which --changed-only leaves out",
                          ApplyUsage);
    return std::nullopt;
}

// The folder as it is on the disk, however it is named; as given when it is not there yet.
fs::path Resolved(const fs::path& path) {
    // weakly_canonical follows the links in the leading part that exists and keeps the rest, so a
    // folder still to be made resolves too: with /data a link to /mnt/d, /data/new gives
    // /mnt/d/new. Only an error falls back to the path as it was given, tidied.
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
    return error ? path.lexically_normal() : resolved;
}

// Compares whole path elements, not characters: /a/b is inside /a, but /ab is not. A folder counts
// as inside itself, so callers that need to tell the two apart test for equality first. Nothing is
// resolved here; both paths must already be in the same form.
bool Inside(const fs::path& path, const fs::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// The decisions in force with each correction naming its sample by the sample's path below
// the review's root (so that two spellings of one path are one sample), and the samples the
// corrections name, as recorded and where each leads.
struct PlacedDecisions {
    std::vector<dataset::ReviewEntry> Entries;        // the corrections kept, placed
    std::vector<const dataset::ReviewEntry*> InForce; // the flags as they were, then Entries
    std::vector<std::pair<std::string, fs::path>> Named;
    std::vector<std::size_t> Outside; // of Named, those outside the root
    std::size_t LeftOut = 0;          // decisions on them, with skipBad
};

PlacedDecisions PlaceDecisions(const std::string& review, const std::string& root,
                               const std::vector<const dataset::ReviewEntry*>& decisions,
                               bool skipBad) {
    PlacedDecisions placed;
    // What each recorded path leads to, kept so that a sample with many decisions is looked up
    // once; an empty value marks one outside the root.
    std::map<std::string, std::optional<std::string>> below;
    for (const dataset::ReviewEntry* d : decisions) {
        if (!dataset::Corrects(*d)) {
            // Flags and whatever else corrects nothing keep their recorded path and pass through
            // as they are: they need no place under the root.
            placed.InForce.push_back(d);
            continue;
        }
        const auto [at, fresh] = below.try_emplace(d->Sample.Path);
        if (fresh) {
            const std::string file = dataset::SamplePath(root, d->Sample.Path);
            at->second = dataset::PathInReviewRoot(review, file);
            // The index is taken before the sample is added to Named, so it is that of the entry
            // added just below.
            if (!at->second)
                placed.Outside.push_back(placed.Named.size());
            placed.Named.emplace_back(d->Sample.Path, fs::absolute(file).lexically_normal());
        }
        // Without skipBad the decisions on an outside sample are kept with their recorded path.
        // That is only for the caller to report them: Apply stops on any outside sample before it
        // plans corrections.
        if (!at->second && skipBad) {
            ++placed.LeftOut;
            continue;
        }
        placed.Entries.push_back(*d);
        if (at->second)
            placed.Entries.back().Sample.Path = *at->second;
    }
    // Pointers into Entries are taken only once it is complete, since adding to a vector can move
    // its elements. Moving the result keeps the pointers good; a copy of it would still point into
    // the first one's entries.
    for (const dataset::ReviewEntry& entry : placed.Entries)
        placed.InForce.push_back(&entry);
    return placed;
}

// The deepest folder that holds every one of the files.
fs::path FolderHoldingAll(const std::vector<std::pair<std::string, fs::path>>& files) {
    // Starts as the first file's folder and is cut to the leading elements it shares with each
    // later one: /data/a/x and /data/b/y give /data. Unset means no file seen yet, which differs
    // from an empty path, the result when nothing is shared.
    std::optional<fs::path> common;
    for (const auto& [_, file] : files) {
        const fs::path folder = file.parent_path();
        if (!common) {
            common = folder;
            continue;
        }
        fs::path shared;
        for (auto a = common->begin(), b = folder.begin();
             a != common->end() && b != folder.end() && *a == *b; ++a, ++b)
            shared /= *a;
        common = shared;
    }
    return common.value_or(fs::path());
}

// Names each sample outside the review's root, and what to do about it: a review in the
// folder that holds all its samples names them all from there.
void SayOutsideRoot(const PlacedDecisions& placed, const std::string& review,
                    const std::string& root, bool skipBad) {
    const std::string rootShown = fs::absolute(root).lexically_normal().string();
    for (const std::size_t s : placed.Outside)
        std::cerr << "qinstool: " << placed.Named[s].first << ": lies outside the review's root "
                  << rootShown << " (it is " << placed.Named[s].second.string() << ")"
                  << (skipBad ? " (its decisions left out)" : "") << '\n';
    const fs::path dataset = FolderHoldingAll(placed.Named);
    // Moved there, the review still names each sample it names now when each recorded path
    // reads the same from there.
    bool movable = true;
    // Say the review is in /r/rev and names /r/a as "../a". The folder that holds all is /r, from
    // where "../a" would read as /a, so moving the review would break its names. Recorded as
    // "../s/a" for /r/s/a, the name still reads right from /r/s. An absolute path reads the same
    // from anywhere.
    for (const auto& [recorded, file] : placed.Named)
        movable = movable && (dataset / recorded).lexically_normal() == file;
    std::cerr << "qinstool: a review's root is the folder it lives in, and the samples it "
                 "corrects must be below it: "
              << (movable ? "move " + review + " into " + dataset.string() +
                                " (the folder that holds all its samples), or keep a review "
                                "there from the start"
                          : "keep a review in the dataset's root (here " + dataset.string() +
                                ") from the start")
              << '\n';
}

// A file of the tree to write: a corrected copy, or a sample copied as it is.
struct TreeFile {
    std::string Relative;
    std::string Source;
    // Exactly one of Corrected and Unchanged is set, and it tells how the file is written. Both
    // point into the plans' lists, which must therefore outlive the files and not change.
    const CorrectedCopy* Corrected = nullptr;
    const UnchangedCopy* Unchanged = nullptr;
    std::uint64_t Bytes = 0;
};

// Where each file goes, and what of it apply refuses on its own: an OUTDIR that is a sample's
// folder or holds a sample, in the whole tree one inside the review's root, and a sample
// outside the review's folder, which has no place under OUTDIR. The outputs are then checked
// as those of every command that writes.
std::vector<std::string> PlanOutputs(const std::string& outDir, const std::string& reviewFolder,
                                     bool wholeTree, const std::vector<TreeFile>& files,
                                     std::vector<PlannedOutput>& planned) {
    std::vector<std::string> problems;
    // Both are resolved, so that a link or another spelling cannot hide that OUTDIR is the
    // review's folder or lies in it.
    const fs::path out = Resolved(outDir);
    const fs::path root = Resolved(reviewFolder);
    if (root == out)
        problems.push_back(outDir + ": is the review's folder, where the samples are");
    else if (wholeTree && Inside(out, root))
        problems.push_back(outDir + ": is inside the review's root " + root.string() +
                           ", whose samples apply copies: the copies would be samples of it");
    for (const TreeFile& file : files) {
        const fs::path source = Resolved(file.Source);
        if (source.parent_path() == out)
            problems.push_back(outDir + ": is the folder of " + file.Source);
        else if (Inside(source, out))
            problems.push_back(outDir + ": holds the sample " + file.Source);
        const fs::path relative = fs::path(file.Relative).lexically_normal();
        // After normalising, a path that leaves the folder starts with "..": "a/../../b" becomes
        // "../b" and is refused, while "a/../b" becomes "b" and is planned.
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
            problems.push_back(file.Relative +
                               ": lies outside the review's folder, so it has no "
                               "place under " +
                               outDir);
            continue;
        }
        // One output for each file, in the same order. A file passed over above breaks that, but
        // it also adds a problem, and Apply then stops before it uses the indices.
        planned.push_back({(fs::path(outDir) / relative).string(), file.Source, outDir});
    }
    return problems;
}

// With --link: every unchanged sample must be on OUTDIR's file system.
std::vector<std::string> LinkProblems(const std::string& outDir,
                                      const std::vector<UnchangedCopy>& copies) {
    // OUTDIR may not exist yet, so the nearest folder above it that does stands for it, as new
    // folders are made on that folder's file system: for /mnt/out/new with only /mnt there, /mnt
    // is asked. The climb ends at the root folder at the latest.
    fs::path there = fs::absolute(outDir).lexically_normal();
    struct stat status {};
    while (::stat(there.c_str(), &status) != 0 && there.has_relative_path())
        there = there.parent_path();
    std::vector<const UnchangedCopy*> elsewhere;
    for (const UnchangedCopy& copy : copies)
        if (copy.Planned.Device != static_cast<std::uint64_t>(status.st_dev))
            elsewhere.push_back(&copy);
    if (elsewhere.empty())
        return {};
    // One message with the count and the first sample, rather than a line for each: with OUTDIR on
    // another disk it would usually be the whole dataset.
    return {Counted(elsewhere.size(), "sample is", "samples are") + " on another file system " +
            "than " + outDir + " (the first: " + elsewhere.front()->Relative +
            "): a hard link cannot cross file systems; copy without --link"};
}

// The checks of the copies: none is written over a sample, the review or another file read;
// their names are those of samples, and their folders are made.
OutputChecks CopyChecks(const std::vector<TreeFile>& files, const std::string& review) {
    std::vector<dataset::FoundFile> sources;
    for (const TreeFile& file : files)
        sources.push_back({file.Source, 0, {}});
    OutputChecks checks = dataset::OutputChecksFor(sources);
    // The review is read but is no sample, so it has to be added to the inputs by itself.
    checks.Inputs.merge(IdentitiesOf({review}));
    checks.OutputsAreSamples = true;
    checks.FoldersMade = true;
    return checks;
}

// Writes one corrected copy, its bytes passed on to the output as they are made. On failure the
// problem names the output and false is returned; the copy counts as written only when the commit
// at the end succeeds.
bool WriteCopy(const CorrectedCopy& copy, const PlannedOutput& planned, std::string& problem) {
    const std::string& output = planned.Path;
    OutputFile file;
    // Below OUTDIR, folders are made and no link is followed, so that no copy lands elsewhere.
    if (!file.OpenBelow(planned.Root, PathBelow(output, planned.Root), true)) {
        problem = output + ": " + file.Problem();
        return false;
    }
    std::string failure;
    const bool written = dataset::WriteCorrectedCopy(
        copy,
        [&](const unsigned char* bytes, std::size_t count) { return file.Write(bytes, count); },
        failure);
    if (!written) {
        // The output's own problem comes first: a failed write also makes WriteCorrectedCopy fail,
        // and its cause is known to the file. Without one, the fault lies with the source, which
        // is then named.
        problem = output + ": " +
                  (file.Problem().empty() ? copy.Source + ": " + failure : file.Problem());
        file.Discard();
        return false;
    }
    if (!file.Commit()) {
        problem = output + ": " + file.Problem();
        return false;
    }
    return true;
}

// What writing one file of the tree came to.
struct Written {
    std::string Problem;
    // Left empty with no Problem, it means that a corrected copy was written; the tally tells the
    // kinds apart by this.
    std::optional<CopyMade> Made; // for an unchanged sample
};

// How many files were written of each kind.
struct WrittenTally {
    std::size_t Corrected = 0;
    std::size_t Reflinked = 0;
    std::size_t Copied = 0;
    std::size_t Linked = 0;
    // Files that failed are in none of the counts, so this equals the number of files only when
    // all were written.
    std::size_t All() const { return Corrected + Reflinked + Copied + Linked; }
};

// Writes the files on the workers, each whole or not at all; false, having said why, when any
// could not be written.
bool WriteTree(const std::vector<TreeFile>& files, const std::vector<PlannedOutput>& outputs,
               const ApplyOptions& options, WrittenTally& tally) {
    // Made one for one from the files, in their order, since the worker finds its file again by
    // position.
    std::vector<dataset::FoundFile> sources;
    for (const TreeFile& file : files)
        sources.push_back({file.Source, 0, {}});
    dataset::RunInPathOrder(
        sources, {options.Jobs, dataset::ProgressLine::Wanted(options.Quiet)},
        [&](dataset::Worker& worker, const dataset::FoundFile& source) {
            // The position comes from the address, so the function must be handed the elements of
            // sources themselves: a copy of one would give a meaningless index.
            const auto f = static_cast<std::size_t>(&source - sources.data());
            // Asked before each file is begun, so that a request to stop is noticed between files
            // as well.
            ThrowIfStopped();
            Written result;
            worker.Bytes = files[f].Bytes;
            if (files[f].Corrected) {
                WriteCopy(*files[f].Corrected, outputs[f], result.Problem);
                return result;
            }
            CopyMade made = CopyMade::Copy;
            std::string failure;
            if (dataset::WriteUnchangedCopy(*files[f].Unchanged, outputs[f].Root,
                                            PathBelow(outputs[f].Path, outputs[f].Root),
                                            options.Link, made, failure))
                result.Made = made;
            else
                result.Problem = outputs[f].Path + ": " + files[f].Source + ": " + failure;
            return result;
        },
        [&](const dataset::FoundFile&, const Written& result) {
            // Failures are said here and the run goes on, so one bad file does not keep the others
            // from being written. The tally is changed without a lock, which requires that these
            // calls come one at a time.
            if (!result.Problem.empty())
                std::cerr << "qinstool: " << result.Problem << '\n';
            else if (!result.Made)
                ++tally.Corrected;
            else
                ++(*result.Made == CopyMade::Reflink ? tally.Reflinked
                   : *result.Made == CopyMade::Copy  ? tally.Copied
                                                     : tally.Linked);
        });
    // A tally short of the files means at least one problem was said above; the count then tells
    // how much of the tree is there.
    if (tally.All() == files.size())
        return true;
    std::cerr << "qinstool: " << tally.All() << " of "
              << (options.ChangedOnly ? Counted(files.size(), "copy", "copies")
                                      : Counted(files.size(), "file", "files"))
              << " written\n";
    return false;
}

std::string Megabytes(std::uint64_t bytes) {
    std::ostringstream text;
    // Decimal megabytes to one place: 1500000 bytes read "1.5 MB", and 40000 read "0.0 MB".
    text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / 1e6 << " MB";
    return text.str();
}

// What is about to be written, before the first byte.
std::string TreeAnnounced(const std::vector<TreeFile>& files, bool link) {
    std::size_t corrected = 0;
    std::uint64_t all = 0;
    std::uint64_t correctedBytes = 0;
    for (const TreeFile& file : files) {
        all += file.Bytes;
        if (file.Corrected) {
            ++corrected;
            correctedBytes += file.Bytes;
        }
    }
    // Links copy no content, so only the corrected bytes are counted: ten files, two of them
    // corrected with 3000000 bytes together, give "linking 8 files and writing 2 corrected, 3.0
    // MB".
    if (link)
        return "linking " + Counted(files.size() - corrected, "file", "files") + " and writing " +
               std::to_string(corrected) + " corrected, " + Megabytes(correctedBytes);
    return "copying " + Counted(files.size(), "file", "files") + ", " + Megabytes(all) + "; " +
           std::to_string(corrected) + " corrected";
}

// The corrected count is always named, even at 0, the other kinds only when there are some: "2
// corrected, 5 copied".
std::string TallyText(const WrittenTally& tally) {
    std::string text = std::to_string(tally.Corrected) + " corrected";
    for (const auto& [count, what] :
         {std::pair{tally.Reflinked, "reflinked"}, std::pair{tally.Copied, "copied"},
          std::pair{tally.Linked, "linked"}})
        if (count > 0)
            text += ", " + std::to_string(count) + " " + what;
    return text;
}

int ListFlags(const std::vector<const dataset::ReviewEntry*>& decisions, bool jsonLines) {
    for (const dataset::ReviewEntry* flag : dataset::FlagsInForce(decisions)) {
        if (!jsonLines) {
            std::cout << flag->Sample.Path << ": page " << flag->Page << " line " << flag->Line
                      << " char " << flag->Char << ": " << flag->Category
                      << (flag->Note.empty() ? "" : ": " + flag->Note) << '\n';
            continue;
        }
        // The ordered kind keeps the keys in the order they are set here; the library's plain
        // object would sort them by name.
        nlohmann::ordered_json object;
        bool valid = true;
        object["path"] = Utf8OrReplaced(flag->Sample.Path, valid);
        // Read before the note and the user reuse the same variable, so it tells of the path
        // alone. The hex keeps the exact bytes of a path that had to be altered to be valid UTF-8.
        if (!valid)
            object["path_hex"] = HexOf(flag->Sample.Path);
        object["size"] = flag->Sample.Size;
        object["sha256"] = flag->Sample.Sha256;
        object["page"] = flag->Page;
        object["page_number"] = flag->PageNumber;
        object["line"] = flag->Line;
        object["char"] = flag->Char;
        object["category"] = flag->Category;
        object["note"] = Utf8OrReplaced(flag->Note, valid);
        object["seq"] = flag->Seq;
        object["user"] = Utf8OrReplaced(flag->User, valid);
        object["time"] = flag->Time;
        std::cout << object.dump() << '\n';
    }
    // Output that could not be written, to a full disk for instance, must not pass for a complete
    // list.
    return StandardOutputWritten() ? 0 : 2;
}

int Apply(const ApplyOptions& options) {
    dataset::ReviewLog log;
    std::string error;
    if (!log.OpenExisting(options.Review, error)) {
        std::cerr << "qinstool: " << error << '\n';
        return 2;
    }
    // A torn line is only reported; whether the run may go on is decided by the count of bad lines
    // below.
    if (!log.TornLine().empty())
        std::cerr << "qinstool: " << options.Review << ": " << log.TornLine() << '\n';
    for (const dataset::BadLine& bad : log.BadLines())
        std::cerr << "qinstool: " << options.Review << ":" << bad.Line << ": " << bad.Problem
                  << (options.SkipBad ? " (left out)" : "") << '\n';
    const bool badLines = log.BadLineCount() > 0;
    if (badLines && !options.SkipBad) {
        std::cerr << "qinstool: nothing written: the review has bad lines (--skip-bad leaves "
                     "them out)\n";
        return 2;
    }
    const auto decisions = dataset::DecisionsInForce(log.Entries());
    // Comes after the test for bad lines, so a listing is refused for them too unless --skip-bad
    // is given, and before any sample is looked up, so flags can be listed when the samples are
    // not there.
    if (options.Flags)
        return ListFlags(decisions, options.JsonLines);

    const std::string& root = log.Folder();
    const PlacedDecisions placed = PlaceDecisions(options.Review, root, decisions, options.SkipBad);
    if (!placed.Outside.empty()) {
        SayOutsideRoot(placed, options.Review, root, options.SkipBad);
        if (!options.SkipBad) {
            std::cerr << "qinstool: nothing written\n";
            return 2;
        }
    }
    const CorrectionPlan plan =
        dataset::PlanCorrections(root, placed.InForce, options.SkipBad, {options.Jobs, false});
    // From here on refusals are collected instead of ending the run at the first, so that one run
    // shows all there is to put right.
    std::vector<std::string> refusals = plan.Refusals;
    std::vector<std::string> skipped = plan.Skipped;
    std::vector<TreeFile> files;
    // The corrected copies must go in first: the dry run takes the output of copy c from place c.
    for (const CorrectedCopy& copy : plan.Copies)
        files.push_back({copy.Relative, copy.Source, &copy, nullptr, copy.Read.Size});
    dataset::UnchangedPlan unchanged;
    if (!options.ChangedOnly) {
        // The names of the corrected samples, normalised so that "./a" and "a" are one. The plan
        // of unchanged copies is given them to tell which samples already have a copy; a sample in
        // both lists would be planned twice for one output.
        std::set<std::string> corrected;
        for (const CorrectedCopy& copy : plan.Copies)
            corrected.insert(fs::path(copy.Relative).lexically_normal().string());
        unchanged = dataset::PlanUnchangedCopies(root, corrected);
        // Samples of the tree that cannot be copied are left out as samples that are gone are.
        for (const std::string& problem : unchanged.Refusals)
            (options.SkipBad ? skipped : refusals).push_back(problem);
        for (const UnchangedCopy& copy : unchanged.Copies)
            files.push_back({copy.Relative, copy.Source, nullptr, &copy, copy.Planned.Size});
        if (options.Link)
            for (std::string& problem : LinkProblems(options.OutDir, unchanged.Copies))
                refusals.push_back(std::move(problem));
    }
    std::vector<PlannedOutput> outputs;
    for (std::string& problem :
         PlanOutputs(options.OutDir, root, !options.ChangedOnly, files, outputs))
        refusals.push_back(std::move(problem));
    // Said before the refusals and even when there are some, so that the samples left out are
    // named in a run that writes nothing as well.
    for (const std::string& left : skipped)
        std::cerr << "qinstool: " << left << " (left out)\n";
    for (const std::string& refusal : refusals)
        std::cerr << "qinstool: " << refusal << '\n';
    const OutputChecks checks = CopyChecks(files, options.Review);
    // Worked out whether or not there are refusals already, so that the problems of the outputs
    // are shown in the same run.
    const bool writable = SayRefusals(RefusedOutputs(outputs, checks), std::cerr);
    if (!refusals.empty() || !writable) {
        std::cerr << "qinstool: nothing written\n";
        return 2;
    }
    // One apply at a time in OUTDIR: the outputs are checked again once it is held, so that
    // copies another run wrote meanwhile are never overwritten.
    OutputFolderLock lock;
    std::string inUse;
    // A dry run or an empty list writes nothing and takes no lock. The second check runs only once
    // the lock is taken, so inUse has a text only when the lock was the trouble. The lock is a
    // local of this function, so it stays held through the writing below.
    if (!options.DryRun && !files.empty() &&
        (!lock.Take(options.OutDir, ApplyLockName, inUse) ||
         !SayRefusals(RefusedOutputs(outputs, checks), std::cerr))) {
        if (!inUse.empty())
            std::cerr << "qinstool: " << inUse << '\n';
        std::cerr << "qinstool: nothing written\n";
        return 2;
    }
    std::size_t made = 0;
    for (const CorrectedCopy& copy : plan.Copies)
        made += copy.Changes.size();
    // Adds up three kinds: what the plans skipped, bad lines of the review, and decisions on
    // samples outside the root. With 2, 1 and 3 of them, 6 are left out and the exit status is 1.
    const std::size_t leftOut =
        skipped.size() + static_cast<std::size_t>(log.BadLineCount()) + placed.LeftOut;
    const std::string decided =
        Counted(made, "decision", "decisions") + " made, " + std::to_string(leftOut) + " left out";
    if (options.DryRun) {
        for (std::size_t c = 0; c < plan.Copies.size(); ++c) {
            std::cout << plan.Copies[c].Relative << " -> " << outputs[c].Path << '\n';
            for (const std::string& change : plan.Copies[c].Changes)
                std::cout << "  " << change << '\n';
        }
        // The list is the whole result of a dry run, so failing to write it is an error, not a run
        // with something left out.
        if (!StandardOutputWritten())
            return 2;
        if (!options.Quiet)
            std::cerr << (options.ChangedOnly
                              ? Counted(files.size(), "copy", "copies") + " to write, "
                              : Counted(files.size(), "file", "files") + " to write (" +
                                    std::to_string(plan.Copies.size()) + " corrected, " +
                                    std::to_string(unchanged.Copies.size()) +
                                    (options.Link ? " to link), " : " to copy), "))
                      << decided << '\n';
    } else {
        // Said before the writing starts, so that a long copy can be stopped in time; with
        // --changed-only it is not said.
        if (!options.Quiet && !options.ChangedOnly)
            std::cerr << TreeAnnounced(files, options.Link) << '\n';
        WrittenTally tally;
        if (!WriteTree(files, outputs, options, tally))
            return 2;
        if (!options.Quiet)
            std::cerr << (options.ChangedOnly
                              ? Counted(tally.All(), "copy", "copies") + " written, "
                              : Counted(tally.All(), "file", "files") + " written (" +
                                    TallyText(tally) + "), ")
                      << decided << '\n';
    }
    return leftOut == 0 ? 0 : 1;
}

} // namespace

int RunApplyCommand(const std::vector<std::string>& args) {
    ApplyOptions options;
    // Help and usage errors return here, before the review is opened.
    if (const auto done = ParseApplyArguments(args, options))
        return *done;
    return RunWritingCommand([&] { return Apply(options); }, std::cerr);
}

} // namespace qins
