/*
 * Turns the command line of stats into one census and writes it as a table, as JSON or as a
 * partial that a later run can merge. The census comes either from reading sample files or from
 * merging partials that earlier runs kept; both ways fill the same Census, so rendering and exit
 * status are shared from there on. The output path is checked against the inputs before the costly
 * reading starts, and the text is built whole before it is written. A step that reports failure
 * ends the run with status 2.
 */
#include "tools/qinstool/StatsCommand.h"

#include "dataset/census/Census.h"
#include "dataset/census/CensusPartial.h"
#include "dataset/census/CensusReport.h"
#include "dataset/census/CensusRun.h"
#include "dataset/engine/Dataset.h"
#include "dataset/engine/SampleFileProbe.h"
#include "output/OutputFile.h"
#include "output/OutputPlan.h"
#include "tools/common/CommandLine.h"

#include <iostream>
#include <limits>

namespace qins {
namespace {

using dataset::Census;

constexpr const char* StatsUsage =
    "usage: qinstool stats PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                      [--format text|json] [--codes N|all] [--partial] [-o OUT] [-q]\n"
    "       qinstool stats --merge PART... [--format text|json] [--codes N|all] [--partial]\n"
    "                      [-o OUT]\n";

// StatsUsage becomes a std::string first so that + appends text to it. The default of 20 codes
// named in the text is also set in StatsOptions, and the two have to change together.
std::string StatsHelp() {
    return std::string(StatsUsage) +
           "Reads every page of every sample file with the viewer's reader and tells what they\n"
           "hold: files, pages, strokes, points, text lines and characters, in all and by kind;\n"
           "pages per file, strokes per character, points per stroke and characters per line\n"
           "(minimum, median, 90th percentile, maximum); the median width and height of the\n"
           "characters' boxes in page units; the most frequent codes, each in hex, as the\n"
           "viewer writes it (GB18030) and how often it comes. A damaged page counts with what\n"
           "the reader kept of it; files that cannot be opened are counted apart.\n" +
           dataset::DatasetOptionsHelp +
           "  --format text|json  a table (the default), or one JSON object\n"
           "  --codes N|all       how many codes to list, most frequent first (default 20)\n"
           "  --partial           write the census whole (every count and histogram) as JSON\n"
           "                      for a later --merge, in place of the table\n"
           "  --merge             the PATHs are censuses written with --partial: tell exactly\n"
           "                      what one stats over all their files tells\n"
           "  -o OUT              write to OUT (whole, or not at all) rather than standard "
           "output\n" +
           DatasetExitStatusHelp;
}

// Codes at the largest std::size_t stands for all of them; an empty Output means standard output.
struct StatsOptions {
    dataset::DatasetOptions Files;
    bool Json = false;
    std::size_t Codes = 20;
    bool Partial = false;
    bool Merge = false;
    std::string Output;
};

// A kept census read back, or why it could not be.
struct KeptCensus {
    // To be used only while Problem is empty.
    Census Part;
    std::string Problem;
};

// Runs on a worker and prints nothing: the outcome travels in the result, and MergeKept does the
// printing in path order. Problem alone tells it of a failure.
KeptCensus ReadKept(const std::string& path) {
    KeptCensus kept;
    dataset::ReadCensusPartial(path, kept.Part, kept.Problem);
    return kept;
}

// The merge of the kept censuses, read on the workers (the reading is the costly part) and
// merged in path order; false, having said which is the first that cannot be taken and why.
bool MergeKept(const std::vector<dataset::FoundFile>& files, const dataset::RunOptions& options,
               Census& merged) {
    // Changed, like merged, only in the second callback and without a lock, which rests on
    // RunInPathOrder making those calls one at a time.
    bool whole = true;
    dataset::RunInPathOrder(
        files, options,
        [](dataset::Worker&, const dataset::FoundFile& file) { return ReadKept(file.Path); },
        [&](const dataset::FoundFile& file, const KeptCensus& kept) {
            // After the first failure the later parts are passed over, so one message comes out
            // and nothing more is merged.
            if (!whole)
                return;
            if (!kept.Problem.empty()) {
                std::cerr << "qinstool stats: " << file.Path << ": " << kept.Problem << '\n';
                whole = false;
                return;
            }
            // A part that was read well can still fail here, when adding its counts overflows.
            // What merged holds then is of no use, and Stats returns 2 without looking at it.
            try {
                merged.Merge(kept.Part);
            } catch (const dataset::CountOverflow& overflow) {
                std::cerr << "qinstool stats: " << file.Path
                          << ": cannot merge it: " << overflow.what() << '\n';
                whole = false;
            }
        });
    return whole;
}

// Whether OUT may be written, checked as every command's outputs are against the files the run
// reads (the samples found and the lists naming them, or the parts merged); having said why
// when it may not.
bool OutputAllowed(const StatsOptions& options, const std::vector<dataset::FoundFile>& inputs) {
    // Without OUT there is no file to check, and the || skips the checks.
    return options.Output.empty() ||
           SayRefusals(RefusedOutputs({{options.Output, "the census"}},
                                      dataset::OutputChecksFor(inputs, options.Files.Search)),
                       std::cerr);
}

// Writes the result to OUT, or to standard output; false, having said why, when it failed.
bool Deliver(const std::string& text, const StatsOptions& options) {
    // Sending text to std::cout raises no error by itself, so the answer is asked for afterwards:
    // a redirect to a full disk must not end in success.
    if (options.Output.empty()) {
        std::cout << text;
        return StandardOutputWritten();
    }
    std::string problem;
    if (WriteWholeFile(options.Output, text.data(), text.size(), problem))
        return true;
    std::cerr << options.Output << ": cannot be written: " << problem << '\n';
    return false;
}

int Stats(const std::vector<std::string>& args) {
    StatsOptions options;
    const DatasetCommand command{
        StatsUsage, StatsHelp(), [&](tools::ArgumentCursor& cursor, std::string& problem) {
            // This callback takes the options that stats adds to the shared ones. It returns true
            // once an option is recognised, even with a bad value, which problem then reports.
            if (const auto format = cursor.Value("format", problem)) {
                // A problem that Value has set is replaced, so a missing value and a wrong one get
                // the same message.
                if (!problem.empty() || (*format != "text" && *format != "json"))
                    problem = "--format takes text or json";
                options.Json = *format == "json";
                return true;
            }
            // 0 is a valid count here (list no codes), so "all" cannot be 0 and reads as the
            // largest std::size_t instead.
            constexpr std::size_t All = std::numeric_limits<std::size_t>::max();
            if (const auto codes = cursor.Number(
                    "codes", tools::NumberBounds<std::size_t>{0, All, false, "all", All},
                    problem)) {
                options.Codes = *codes;
                return true;
            }
            if (const auto output = cursor.Value('o', "output", problem)) {
                options.Output = *output;
                return true;
            }
            if (cursor.Flag("partial")) {
                options.Partial = true;
                return true;
            }
            if (cursor.Flag("merge")) {
                options.Merge = true;
                return true;
            }
            return false;
        }};
    // A value here is the exit status of a run that ends with the parsing.
    if (const auto done = ParseDatasetArguments(args, command, options.Files))
        return *done;
    const dataset::FileSearch& search = options.Files.Search;
    // Tested once everything is parsed, since --merge may stand before or after the options it
    // excludes. -j stays useful in a merge: it reaches the workers through Files.Run().
    if (options.Merge && (!search.Lists.empty() || search.Recursive || search.Kind))
        return UsageError("--merge takes censuses written with --partial, not a search",
                          StatsUsage);

    Census census;
    if (options.Merge) {
        std::vector<dataset::FoundFile> parts;
        // The paths are taken as named, without a search. Reading and merging a part use only its
        // path, not the kind given here.
        for (const std::string& path : search.Paths)
            parts.push_back({path, QINS, {}});
        // OUT is checked first, so a refusal comes before any part is read.
        if (!OutputAllowed(options, parts) || !MergeKept(parts, options.Files.Run(), census))
            return 2;
    } else {
        std::vector<dataset::FoundFile> files;
        // Here the search has to come first, because OUT is checked against the files it finds.
        if (!FindFilesOrSay(search, false, files, std::cerr) || !OutputAllowed(options, files))
            return 2;
        census = dataset::TakeCensus(files, options.Files.Run());
    }
    // --partial wins over --format and takes no limit on codes: --partial --format text --codes 5
    // still writes the whole census as JSON.
    const std::string text = options.Partial ? dataset::PartialOfCensus(census)
                             : options.Json  ? dataset::CensusJson(census, options.Codes)
                                             : dataset::CensusText(census, options.Codes);
    // A failed delivery gives 2 whatever the census holds. Otherwise the status comes from the
    // census itself, which in a merge is filled by Merge alone.
    return Deliver(text, options) ? census.Statuses.ExitStatus() : 2;
}

} // namespace

int RunStatsCommand(const std::vector<std::string>& args) {
    return RunWritingCommand([&] { return Stats(args); }, std::cerr);
}

} // namespace qins
