#include "tools/qinstool/ApplyCommand.h"

#include "dataset/CorrectionPlan.h"
#include "dataset/ReviewLog.h"
#include "dataset/ReviewState.h"
#include "dataset/SampleFileProbe.h"
#include "output/JsonText.h"
#include "output/OutputFile.h"
#include "output/OutputFolder.h"
#include "output/OutputPlan.h"
#include "output/StopSignals.h"
#include "tools/common/Arguments.h"
#include "tools/common/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

namespace qins {
namespace {

namespace fs = std::filesystem;
using dataset::CorrectedCopy;

// Held in OUTDIR while the copies are written.
constexpr const char* ApplyLockName = ".qinstool-apply.lock";

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
using dataset::CorrectionPlan;

constexpr const char* ApplyUsage =
    "usage: qinstool apply REVIEW -o OUTDIR [--dry-run] [--skip-bad] [-j N] [-q]\n"
    "       qinstool apply --flags REVIEW [--format text|jsonl]\n";

constexpr const char* ApplyHelp =
    "Writes a corrected copy of every sample that the decisions of the review file REVIEW\n"
    "correct (relabel, move-strokes, split, merge; undone decisions left out), at the sample's\n"
    "path relative to REVIEW's folder under OUTDIR. Unchanged pages are copied byte for byte.\n"
    "Nothing is written, and the exit status is 2, when REVIEW is missing or no regular file,\n"
    "a line of REVIEW is no decision, a sample's size or SHA-256 is not the one recorded, a\n"
    "sample is gone, a decision no longer fits its page, OUTDIR is a sample's folder or holds a\n"
    "sample, a copy would overwrite a file that holds samples (a copy an earlier apply made\n"
    "too: remove it or choose a new OUTDIR), a link below OUTDIR would take a copy out of it,\n"
    "or another apply is writing into OUTDIR. The samples are never written.\n"
    "  -o, --output OUTDIR  where the copies go (folders are made as needed)\n"
    "  --dry-run           list the copies and the decisions each makes; write nothing\n"
    "  --skip-bad          leave out bad lines, decisions that do not fit and samples that are\n"
    "                      gone, naming each on standard error, and apply the rest\n"
    "  --flags             list the flags in force instead (flags change no byte)\n"
    "  --format text|jsonl with --flags: PATH: page P line L char C: CATEGORY: NOTE, or one\n"
    "                      JSON object a flag (path, size, sha256, page, page_number, line,\n"
    "                      char, category, note, seq, user, time)\n"
    "  -j, --jobs N        read N samples at once, 1 to 1024 (default: one for each core)\n"
    "  -q, --quiet         no summary on standard error\n"
    "Exit status: 0 done, 1 done with bad decisions left out (--skip-bad), 2 refused or an\n"
    "error, or the command line is wrong.\n";

struct ApplyOptions {
    std::string Review;
    std::string OutDir;
    bool DryRun = false;
    bool SkipBad = false;
    bool Flags = false;
    bool JsonLines = false;
    int Jobs = 0;
    bool Quiet = false;
};

std::optional<int> ParseApplyArguments(const std::vector<std::string>& args,
                                       ApplyOptions& options) {
    dataset::ArgumentCursor cursor(args);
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
        else if (cursor.Flag('q', "quiet"))
            options.Quiet = true;
        else if (const auto out = cursor.Value('o', "output", problem))
            options.OutDir = *out;
        else if (const auto format = cursor.Value("format", problem)) {
            if (*format != "text" && *format != "jsonl")
                problem = "--format takes text or jsonl";
            options.JsonLines = *format == "jsonl";
        } else if (const auto jobs = cursor.Value('j', "jobs", problem)) {
            // As the dataset commands take it: the whole value, within what a machine runs.
            const auto [end, error] =
                std::from_chars(jobs->data(), jobs->data() + jobs->size(), options.Jobs);
            if (error != std::errc() || end != jobs->data() + jobs->size() || options.Jobs < 1 ||
                options.Jobs > 1024)
                problem = "--jobs takes a number of workers from 1 to 1024";
        } else if (cursor.AtOption())
            return UsageError("unknown option " + cursor.OptionAtHand(), ApplyUsage);
        else if (options.Review.empty())
            options.Review = cursor.Operand();
        else
            return UsageError("apply takes one review file", ApplyUsage);
        if (!problem.empty())
            return UsageError(problem, ApplyUsage);
    }
    if (options.Review.empty())
        return UsageError("no review file", ApplyUsage);
    if (!options.Flags && options.OutDir.empty())
        return UsageError("no output folder (-o OUTDIR)", ApplyUsage);
    return std::nullopt;
}

// The folder as it is on the disk, however it is named; as given when it is not there yet.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
    return error ? path.lexically_normal() : resolved;
}

bool Inside(const fs::path& path, const fs::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// Where each copy goes, and what of it apply refuses on its own: an OUTDIR that is a sample's
// folder or holds a sample, and a sample outside the review's folder, which has no place under
// OUTDIR. The outputs are then checked as those of every command that writes.
std::vector<std::string> PlanOutputs(const std::string& outDir, const std::string& reviewFolder,
                                     const std::vector<CorrectedCopy>& copies,
                                     std::vector<PlannedOutput>& planned) {
    std::vector<std::string> problems;
    const fs::path out = Resolved(outDir);
    if (Resolved(reviewFolder) == out)
        problems.push_back(outDir + ": is the review's folder, where the samples are");
    for (const CorrectedCopy& copy : copies) {
        const fs::path source = Resolved(copy.Source);
        if (source.parent_path() == out)
            problems.push_back(outDir + ": is the folder of " + copy.Source);
        else if (Inside(source, out))
            problems.push_back(outDir + ": holds the sample " + copy.Source);
        const fs::path relative = fs::path(copy.Relative).lexically_normal();
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
            problems.push_back(copy.Relative +
                               ": lies outside the review's folder, so it has no "
                               "place under " +
                               outDir);
            continue;
        }
        planned.push_back({(fs::path(outDir) / relative).string(), copy.Source, outDir});
    }
    return problems;
}

// The checks of the copies: none is written over a sample, the review or another file read;
// their names are those of samples, and their folders are made.
OutputChecks CopyChecks(const std::vector<CorrectedCopy>& copies, const std::string& review) {
    std::vector<dataset::FoundFile> sources;
    for (const CorrectedCopy& copy : copies)
        sources.push_back({copy.Source, 0, {}});
    OutputChecks checks = dataset::OutputChecksFor(sources);
    checks.Inputs.merge(IdentitiesOf({review}));
    checks.OutputsAreSamples = true;
    checks.FoldersMade = true;
    return checks;
}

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

// Writes the copies on the workers, each whole or not at all; false, having said why, when any
// could not be written.
bool WriteCopies(const std::vector<CorrectedCopy>& copies,
                 const std::vector<PlannedOutput>& outputs, int jobs) {
    std::vector<dataset::FoundFile> sources;
    for (const CorrectedCopy& copy : copies)
        sources.push_back({copy.Source, 0, {}});
    std::size_t written = 0;
    dataset::RunInPathOrder(
        sources, {jobs, false},
        [&](dataset::Worker&, const dataset::FoundFile& source) {
            const auto c = static_cast<std::size_t>(&source - sources.data());
            ThrowIfStopped();
            std::string problem;
            WriteCopy(copies[c], outputs[c], problem);
            return problem;
        },
        [&](const dataset::FoundFile&, const std::string& problem) {
            if (problem.empty())
                ++written;
            else
                std::cerr << "qinstool: " << problem << '\n';
        });
    if (written == copies.size())
        return true;
    std::cerr << "qinstool: " << written << " of " << Counted(copies.size(), "copy", "copies")
              << " written\n";
    return false;
}

int ListFlags(const std::vector<const dataset::ReviewEntry*>& decisions, bool jsonLines) {
    for (const dataset::ReviewEntry* flag : dataset::FlagsInForce(decisions)) {
        if (!jsonLines) {
            std::cout << flag->Sample.Path << ": page " << flag->Page << " line " << flag->Line
                      << " char " << flag->Char << ": " << flag->Category
                      << (flag->Note.empty() ? "" : ": " + flag->Note) << '\n';
            continue;
        }
        nlohmann::ordered_json object;
        bool valid = true;
        object["path"] = Utf8OrReplaced(flag->Sample.Path, valid);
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
    return StandardOutputWritten() ? 0 : 2;
}

int Apply(const ApplyOptions& options) {
    dataset::ReviewLog log;
    std::string error;
    if (!log.OpenExisting(options.Review, error)) {
        std::cerr << "qinstool: " << error << '\n';
        return 2;
    }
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
    if (options.Flags)
        return ListFlags(decisions, options.JsonLines);

    const CorrectionPlan plan =
        dataset::PlanCorrections(log.Folder(), decisions, options.SkipBad, {options.Jobs, false});
    std::vector<PlannedOutput> outputs;
    std::vector<std::string> refusals = plan.Refusals;
    for (std::string& problem : PlanOutputs(options.OutDir, log.Folder(), plan.Copies, outputs))
        refusals.push_back(std::move(problem));
    for (const std::string& skipped : plan.Skipped)
        std::cerr << "qinstool: " << skipped << " (left out)\n";
    for (const std::string& refusal : refusals)
        std::cerr << "qinstool: " << refusal << '\n';
    const OutputChecks checks = CopyChecks(plan.Copies, options.Review);
    const bool writable = SayRefusals(RefusedOutputs(outputs, checks), std::cerr);
    if (!refusals.empty() || !writable) {
        std::cerr << "qinstool: nothing written\n";
        return 2;
    }
    // One apply at a time in OUTDIR: the outputs are checked again once it is held, so that
    // copies another run wrote meanwhile are never overwritten.
    OutputFolderLock lock;
    std::string inUse;
    if (!options.DryRun && !plan.Copies.empty() &&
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
    if (options.DryRun) {
        for (std::size_t c = 0; c < plan.Copies.size(); ++c) {
            std::cout << plan.Copies[c].Relative << " -> " << outputs[c].Path << '\n';
            for (const std::string& change : plan.Copies[c].Changes)
                std::cout << "  " << change << '\n';
        }
        if (!StandardOutputWritten())
            return 2;
    } else if (!WriteCopies(plan.Copies, outputs, options.Jobs)) {
        return 2;
    }
    if (!options.Quiet)
        std::cerr << Counted(plan.Copies.size(), "copy", "copies")
                  << (options.DryRun ? " to write, " : " written, ")
                  << Counted(made, "decision", "decisions") << " made, "
                  << plan.Skipped.size() + static_cast<std::size_t>(log.BadLineCount())
                  << " left out\n";
    return plan.Skipped.empty() && !badLines ? 0 : 1;
}

} // namespace

int RunApplyCommand(const std::vector<std::string>& args) {
    ApplyOptions options;
    if (const auto done = ParseApplyArguments(args, options))
        return *done;
    return RunWritingCommand([&] { return Apply(options); }, std::cerr);
}

} // namespace qins
