/*
 * Turns ink samples found in files into PNG contact sheets. A parsed GalleryOptions goes to
 * RunGallery, which finds the files, checks the first output and then takes one of two paths: all
 * samples of one code, or a row of three cells for each suspect. Both paths end in a flat list of
 * SheetCell that WriteSheets cuts into sheets and draws on several workers. Cells only point at
 * ink, so the containers holding the samples must stay alive and unchanged until WriteSheets
 * returns. Exit statuses are joined by taking the larger, so a failed sheet (2) outranks a damaged
 * page (1).
 */
#include "tools/draw/GalleryCommand.h"

#include "dataset/codes/CodeLabel.h"
#include "dataset/codes/CodeQuery.h"
#include "dataset/codes/CodeText.h"
#include "dataset/engine/ParallelFor.h"
#include "dataset/engine/SampleFileProbe.h"
#include "dataset/suspects/CodeSamples.h"
#include "dataset/suspects/SuspectSamples.h"
#include "output/OutputFile.h"
#include "output/OutputPlan.h"
#include "output/StopSignals.h"
#include "tools/common/CommandLine.h"
#include "tools/draw/ContactSheet.h"
#include "tools/draw/SheetOutputs.h"

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace qins {
namespace {

constexpr const char* GalleryUsage =
    "usage: qinstool gallery PATH... (--code HEX | --text T | --suspects) [--max N]\n"
    "                        [--sort suspicion|path] [--cell PX] -o SHEET.png\n"
    "                        [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N] [-q]\n";

std::string GalleryHelp() {
    return std::string(GalleryUsage) +
           "Draws every sample of one code found in the files side by side on a contact sheet:\n"
           "each character's own strokes scaled into a square cell, in the ink colour of the\n"
           "page, with the file's name, the page's position, the line and the character under\n"
           "it, the most suspect first (see qinstool suspects). With --suspects, a row for each "
           "of\n"
           "the 100 most suspect characters: the character and its fix, a relabel as the typical\n"
           "sample of its code (the one nearest its code's mean shape) and that of the code it\n"
           "looks like, a move of strokes as the two characters the move would make.\n" +
           dataset::DatasetOptionsHelp +
           "  --code HEX          the code by its two bytes in hex, e.g. b0a1\n"
           "  --text T            the code of the character T as the viewer decodes it\n"
           "  --suspects          the most suspect characters of every code, a row each\n"
           "  --max N             cells to a sheet (default 400); more samples fill more\n"
           "                      sheets, numbered from 1 where -o OUT holds {n}\n"
           "  --sort path         the samples in path, page, line and character order\n"
           "  --cell PX           the side of a cell in pixels, 24 to 512 (default 96)\n"
           "  -o SHEET.png        the sheet to write (a PNG); never one of the sample files\n"
           "Exit status: 0 every file is sound, 1 a page is damaged (its samples still drawn),\n"
           "2 a file cannot be opened, a sheet cannot be written or the command line is wrong.\n";
}

// "b0a1 啊", or the hex alone for a code that does not decode.
std::string CodeCaption(std::uint16_t code) {
    const auto bytes = dataset::CodeBytes(code);
    const std::optional<std::string> text = dataset::ShownCodeTextUtf8(bytes.data());
    return dataset::CodeHex(bytes.data()) + (text ? " " + *text : std::string());
}

std::string PlaceCaption(const dataset::SampleRef& where) {
    return "p" + std::to_string(where.PagePosition) + " l" + std::to_string(where.Line) + " c" +
           std::to_string(where.Char);
}

// The cell borrows the sample's ink by address, so the sample must neither move nor be destroyed
// while the cell is in use.
SheetCell SampleCell(const dataset::CodeSample& sample) {
    return {&sample.Ink, std::filesystem::path(sample.Where.Path).filename().string(),
            PlaceCaption(sample.Where)};
}

// The outputs of the sheets, or none having said why they may not all be written.
std::optional<std::vector<PlannedOutput>> PlanSheets(const std::string& pattern, std::size_t sheets,
                                                     const OutputChecks& checks,
                                                     std::ostream& errors) {
    std::vector<PlannedOutput> planned;
    std::vector<OutputRefusal> refusals = PlanSheetOutputs(pattern, sheets, planned);
    // The checks against the files run only on a plan that was made without refusals; otherwise
    // the planning's own refusals are the ones reported.
    if (refusals.empty())
        refusals = RefusedOutputs(planned, checks);
    if (!SayRefusals(refusals, errors))
        return std::nullopt;
    return planned;
}

// Writes the cells on sheets of at most max cells each, to the outputs planned for them, the
// sheets drawn and compressed on the workers, each with a canvas of its own. A signal stops the
// workers at their next sheet; it, or a failed allocation, leaves once all have stopped.
int WriteSheets(const std::vector<SheetCell>& cells, const GalleryOptions& options,
                std::int32_t columns, const OutputChecks& checks, std::ostream& errors) {
    // Rounds up: with 400 cells to a sheet, 401 cells give (401 + 399) / 400 = 2 sheets, while 400
    // cells give 1. Max must not be zero; the argument parser takes 1 as its lowest value.
    const std::size_t sheets = (cells.size() + options.Max - 1) / options.Max;
    // RunGallery planned for a single sheet only, so the outputs are planned and checked again now
    // that the real number is known, before anything is drawn.
    const auto outputs = PlanSheets(options.Output, sheets, checks, errors);
    if (!outputs)
        return 2;
    const SheetLayout layout{columns, options.Cell};
    // One slot for each sheet lets the workers report without a lock, and lets the loop at the end
    // print the problems in sheet order whatever order the sheets finished in.
    std::vector<std::string> problems(sheets);
    const dataset::RunOptions run = options.Dataset.Run();
    // A canvas belongs to a worker, not to a sheet: its image memory and PNG writer are used again
    // for the next sheet that worker takes.
    std::vector<PageCanvas> canvases(dataset::ParallelWorkers(run.Jobs, sheets));
    dataset::ParallelFor(run, sheets, [&](std::size_t sheet, std::size_t worker) {
        // A sheet skipped here leaves its problem empty, which would read as written;
        // ThrowIfStopped after the loop must therefore come before the problems are looked at.
        if (CaughtSignal() != 0)
            return;
        // The last sheet may be short: of 900 cells at 400 a sheet, sheet 2 starts at cell 800 and
        // takes min(400, 100) = 100.
        const std::size_t first = sheet * options.Max;
        const std::span<const SheetCell> part(cells.data() + first,
                                              std::min(options.Max, cells.size() - first));
        std::string& problem = problems[sheet];
        PageCanvas& canvas = canvases[worker];
        // WritePngFile returns an empty text on success, so an empty slot stands for a written
        // sheet.
        if (const QImage* image = DrawContactSheet(part, layout, canvas, problem))
            problem = WritePngFile(*image, (*outputs)[sheet].Path, canvas.Png);
    });
    ThrowIfStopped();
    int status = 0;
    // Every problem is reported, not just the first, and sheets that did get written stay written
    // although the status becomes 2.
    for (std::size_t sheet = 0; sheet < sheets; ++sheet) {
        if (!problems[sheet].empty()) {
            errors << (*outputs)[sheet].Path << ": cannot be written: " << problems[sheet] << '\n';
            status = 2;
        }
    }
    return status;
}

// Gathers the samples of all files into one vector, settles their order as a list of indexes, then
// builds the cells from it. options.Code must hold a value; the parser makes sure of that by
// demanding exactly one of --code, --text and --suspects.
int RunCodeGallery(const GalleryOptions& options, const std::vector<dataset::FoundFile>& files,
                   const OutputChecks& checks, std::ostream& errors) {
    std::vector<dataset::CodeSample> samples;
    dataset::StatusCounts counts;
    // The order of suspicion needs the models of every code: built in the same reading.
    dataset::CodeModels models;
    // Each file's status and messages are taken even if it holds no sample, so damage is reported
    // and counted whatever is drawn. The samples are moved out of the file's result, not copied.
    dataset::ScanCodeSamples(
        files, *options.Code, options.Dataset.Run(), nullptr,
        [&](const dataset::FoundFile&, dataset::FileSamples& found) {
            ThrowIfStopped();
            counts.Add(found.Status);
            errors << found.Messages;
            for (dataset::CodeSample& sample : found.Samples)
                samples.push_back(std::move(sample));
        },
        options.BySuspicion ? &models : nullptr);
    // Finding nothing is not an error in itself: no sheet is written, and the status is that of
    // the files alone.
    if (samples.empty()) {
        errors << "qinstool: no sample of " << CodeCaption(*options.Code) << " found\n";
        return counts.ExitStatus();
    }
    // Starts as the identity 0, 1, 2 and so on, which keeps the order the scan delivered and
    // serves --sort path as it is. Sorting indexes leaves the samples themselves in place.
    std::vector<std::size_t> order(samples.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (options.BySuspicion)
        order = dataset::SuspicionOrder(models, samples);
    // From here on samples must not grow or be reordered, since each cell holds the address of an
    // Ink inside it.
    std::vector<SheetCell> cells;
    cells.reserve(samples.size());
    for (const std::size_t i : order)
        cells.push_back(SampleCell(samples[i]));
    // A sheet is at most 20 cells wide, and no wider than its cell limit: --max 5 gives 5 columns,
    // the default 400 gives 20.
    const auto columns = static_cast<std::int32_t>(std::min<std::size_t>(20, options.Max));
    return std::max(counts.ExitStatus(), WriteSheets(cells, options, columns, checks, errors));
}

// The three cells of a suspect's row: itself, then its fix. A relabel beside the typical sample
// of its code and that of the code it looks like; a move of strokes or a split as the pair it
// makes (the suspect as it would be, then the character given the strokes). A suspect with no fix
// has the typical sample of its code and an empty cell.
void AddSuspectRow(const dataset::Suspect& suspect, std::size_t k,
                   const std::optional<dataset::CodeSample>& own,
                   const dataset::SuspectSamples& found, std::vector<SheetCell>& cells) {
    // Each way out of this function has pushed exactly three cells. The caller lays the cells out
    // in 3 columns, so one cell more or fewer would shift every row after it.
    const std::string code = CodeCaption(suspect.Code);
    // A suspect whose own sample was not collected keeps its cell and captions, with a null ink
    // pointer.
    SheetCell self{own ? &own->Ink : nullptr,
                   std::filesystem::path(suspect.Where.Path).filename().string(),
                   PlaceCaption(suspect.Where) + " " + dataset::CodeLabel(suspect.Code)};
    cells.push_back(self);
    const dataset::SuspectFix& fix = suspect.Score.Fix;
    // AfterMove is keyed by the suspect's index k in the list of suspects, not by its code, so k
    // must be the index the samples were collected with. An entry here decides that the row shows
    // the pair after the fix.
    if (const auto moved = found.AfterMove.find(k); moved != found.AfterMove.end()) {
        // Both kinds of fix share the layout; only the last caption differs. A split makes a new
        // character, named by its code, while a move names the existing character that takes the
        // strokes by its number.
        const bool split = fix.Action == dataset::SuspectFix::Kind::Split;
        cells.push_back({&moved->second.Giver, "fix: " + dataset::DescribeFix(fix),
                         "char " + std::to_string(suspect.Where.Char) + " after"});
        cells.push_back(
            {&moved->second.Taker, "",
             split ? "new " + CodeCaption(fix.New) : "char " + std::to_string(fix.To) + " after"});
        return;
    }
    // Typical samples are looked up by code, so suspects of the same code share one. If there is
    // none, the cell stays in the row with its caption and no ink.
    const auto typical = found.Typical.find(suspect.Code);
    cells.push_back(
        {typical != found.Typical.end() ? &typical->second.Ink : nullptr, "typical " + code, ""});
    // The third cell is pushed even when there is nothing to compare with, to keep the row full.
    if (!suspect.Score.LooksLike) {
        cells.push_back({nullptr, "", ""});
        return;
    }
    const auto alike = found.Typical.find(*suspect.Score.LooksLike);
    cells.push_back({alike != found.Typical.end() ? &alike->second.Ink : nullptr,
                     "looks like " + CodeCaption(*suspect.Score.LooksLike), ""});
}

// Works in two steps: FindSuspects scores the characters and yields models and suspects, then
// CollectSuspectSamples fetches the ink for those suspects only. Both results stay in locals until
// the sheets are written, because the cells point into the second. The order is that of
// FindSuspects; --sort plays no part here.
int RunSuspectGallery(const GalleryOptions& options, const std::vector<dataset::FoundFile>& files,
                      const OutputChecks& checks, std::ostream& errors) {
    dataset::SuspectOptions run;
    run.Run = options.Dataset.Run();
    dataset::StatusCounts counts;
    // Called with each file's report: the place where a stop signal is noticed and where file
    // errors and page damage are counted and printed.
    run.OnFile = [&](const dataset::FoundFile& file, const dataset::FileReport& report) {
        ThrowIfStopped();
        counts.Add(report.Status);
        if (!report.Error.empty())
            errors << file.Path << ": cannot be opened: " << report.Error << '\n';
        for (const dataset::FileReport::Damage& damage : report.Damaged)
            errors << file.Path << ": page " << damage.PagePosition << ": " << damage.Detail
                   << '\n';
    };
    const dataset::SuspectRun suspects = dataset::FindSuspects(files, run);
    // No sheet is written in this case. The message tells apart files without any character to
    // score from files whose characters all passed.
    if (suspects.Suspects.empty()) {
        errors << "qinstool: "
               << (suspects.Characters == 0 ? "no characters to score" : "no character is suspect")
               << '\n';
        return counts.ExitStatus();
    }
    // The samples to draw, by the models the suspects were found with.
    const dataset::SuspectSamples found =
        dataset::CollectSuspectSamples(files, run.Run, suspects.Models, suspects.Suspects);
    // The list of collected suspects runs parallel to the list of found ones, so the same k
    // indexes both and also serves as the key for AfterMove.
    std::vector<SheetCell> cells;
    for (std::size_t k = 0; k < suspects.Suspects.size(); ++k)
        AddSuspectRow(suspects.Suspects[k], k, found.Suspects[k], found, cells);
    // Whole rows to a sheet.
    GalleryOptions rows = options;
    // Rounds down to a multiple of three so that no row is split between sheets: 400 becomes 399,
    // or 133 rows. A --max of 1 or 2 would round to 0 and is raised to 3, one whole row.
    rows.Max = std::max<std::size_t>(3, options.Max / 3 * 3);
    return std::max(counts.ExitStatus(), WriteSheets(cells, rows, 3, checks, errors));
}

} // namespace

std::optional<int> ParseGalleryArguments(const std::vector<std::string>& args,
                                         GalleryOptions& options) {
    // Counts occurrences rather than kinds, so giving --code twice is refused just like --code
    // with --text.
    int chosen = 0; // of --code, --text and --suspects
    const DatasetCommand command{
        GalleryUsage, GalleryHelp(),
        [&](tools::ArgumentCursor& cursor, std::string& problem) {
            // A value can come back with a problem already set, hence the test of both below;
            // either way the message is replaced by one that shows the expected form. Returning
            // true says the argument was one of this command's own, even when its value is wrong.
            if (const auto hex = cursor.Value("code", problem)) {
                ++chosen;
                options.Code = dataset::CodeOfHex(*hex);
                if (!problem.empty() || !options.Code)
                    problem = "--code takes a code as four hex digits, e.g. b0a1";
                return true;
            }
            if (const auto text = cursor.Value("text", problem)) {
                ++chosen;
                options.Code = dataset::CodeOfText(*text);
                if (!problem.empty() || !options.Code)
                    problem = "--text takes a character that is written in one or two bytes";
                return true;
            }
            if (cursor.Flag("suspects")) {
                ++chosen;
                options.Suspects = true;
                return true;
            }
            // The lower bound of 1 is what keeps WriteSheets from dividing by zero.
            if (const auto max =
                    cursor.Number("max", tools::NumberBounds<std::size_t>{1}, problem)) {
                options.Max = *max;
                return true;
            }
            if (const auto sort = cursor.Value("sort", problem)) {
                if (!problem.empty() || (*sort != "suspicion" && *sort != "path"))
                    problem = "--sort takes suspicion or path";
                options.BySuspicion = *sort == "suspicion";
                return true;
            }
            if (const auto cell =
                    cursor.Number("cell", tools::NumberBounds<std::int32_t>{24, 512}, problem)) {
                options.Cell = *cell;
                return true;
            }
            if (const auto output = cursor.Value('o', "output", problem)) {
                options.Output = *output;
                return true;
            }
            // Tells the caller that the argument is none of the gallery's own options.
            return false;
        },
        [&]() -> std::string {
            // These rules concern the command line as a whole, so they can only be judged once all
            // arguments have been seen. An empty text means there is nothing to object to.
            if (chosen != 1)
                return "give one of --code, --text and --suspects";
            return options.Output.empty() ? "-o SHEET.png is missing" : "";
        }};
    return ParseDatasetArguments(args, command, options.Dataset);
}

// Goes from cheap to costly: finding files, checking the output, then reading samples. A failure
// in the first two returns 2 before any sheet is started.
int RunGallery(const GalleryOptions& options, std::ostream& errors) {
    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Dataset.Search, true, files, errors))
        return 2;
    // Built from the files just found, so that an output naming one of the sample files can be
    // refused.
    const OutputChecks checks = dataset::OutputChecksFor(files, options.Dataset.Search);
    // The first sheet's output is checked before the files are read, so that a sheet that may
    // not be written is said at once; all are checked once their number is known.
    if (!PlanSheets(options.Output, 1, checks, errors))
        return 2;
    return options.Suspects ? RunSuspectGallery(options, files, checks, errors)
                            : RunCodeGallery(options, files, checks, errors);
}

int RunGalleryCommand(int argc, char** argv, const std::vector<std::string>& args) {
    GalleryOptions options;
    // Parsing comes before the application is made, so --help and a wrong command line finish
    // without starting Qt.
    if (const std::optional<int> done = ParseGalleryArguments(args, options))
        return *done;
    // Must happen before the QGuiApplication is constructed, because Qt picks its platform plugin
    // there. Offscreen lets the command run without a display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    // The application has to outlive this call, as the sheets are drawn inside it. Stops thrown by
    // ThrowIfStopped leave RunGallery as exceptions and reach RunWritingCommand.
    return RunWritingCommand([&] { return RunGallery(options, std::cerr); }, std::cerr);
}

} // namespace qins
