#include "tools/draw/ExportCommand.h"

#include "dataset/engine/Dataset.h"
#include "dataset/engine/FileStatus.h"
#include "dataset/engine/PagedRun.h"
#include "dataset/engine/SampleFileProbe.h"
#include "dataset/engine/WorkerHeaps.h"
#include "output/OutputFile.h"
#include "output/OutputPlan.h"
#include "output/StopSignals.h"
#include "tools/common/CommandLine.h"
#include "tools/draw/PageInkml.h"
#include "tools/draw/PageJson.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace qins {

using dataset::FileStatus;
using dataset::StatusCounts;
namespace {

constexpr const char* ExportUsage =
    "usage: qinstool export PATH... --format jsonl|inkml [--layout nested|flat] [-o OUT] [-r]\n"
    "                       [--files-from LIST [-0]] [--kind qins|qinl] [-j N] [-q]\n";

std::string ExportHelp() {
    return std::string(ExportUsage) +
           "Writes every page of every sample file, with its strokes, lines and characters, as\n"
           "the file holds them (docs/formats.md describes both formats).\n" +
           dataset::DatasetOptionsHelp +
           "  --format jsonl      one JSON object a page, in path and page order, to OUT or to\n"
           "                      standard output\n"
           "  --format inkml      one InkML document a file: OUT/NAME.inkml when OUT is a folder\n"
           "                      (needed for several files), OUT for one file, or standard\n"
           "                      output\n"
           "  --layout nested     (InkML, the default) each page's traces inside its trace group,\n"
           "                      referred to as #pK.sI\n"
           "  --layout flat       (InkML) every trace at the document's root, referred to by its\n"
           "                      bare id pK.sI, as the common handwriting InkML readers expect\n"
           "  -o OUT              where to write; never one of the sample files\n"
           "Exit status: 0 every page is exported whole, 1 a page is damaged (exported with what\n"
           "was kept), 2 a file cannot be opened or an output written or is refused, memory ran\n"
           "out or the command line is wrong; 130, 143 or 129 stopped by SIGINT, SIGTERM or\n"
           "SIGHUP (the outputs written whole are kept).\n";
}

struct Exported {
    FileStatus Status = FileStatus::Sound;
    std::string Text;     // JSON Lines, or the document for standard output
    std::string Messages; // for standard error
    bool WriteFailed = false;
    bool Last = false; // in a run of parts, the one after the file's last page

    // For the run's budget of bytes waiting to be written.
    std::size_t HeldBytes() const { return Text.capacity() + Messages.capacity(); }
};

void NoteDamage(const dataset::FoundFile& file, const PageStore& store, Exported& result) {
    if (store.Damage.Fault == ReadFault::None)
        return;
    result.Status = FileStatus::Damaged;
    result.Messages += file.Path + ": page " + std::to_string(store.PageCounter) + " at byte " +
                       std::to_string(store.Damage.Offset) + ": " +
                       std::string(dataset::FaultName(store.Damage.Fault)) + ": " +
                       DescribePageDamage(store.Damage) + "\n";
}

// Each page read for its points as the file stores them, which both formats write.
void ReadFile(dataset::Worker& worker, const dataset::FoundFile& file, Exported& result,
              const std::function<void(PageStore&)>& onPage) {
    std::string error;
    const bool opened = dataset::ReadWholeFile(
        worker, file,
        [&](PageStore& store) {
            ThrowIfStopped();
            onPage(store);
            NoteDamage(file, store, result);
            return true;
        },
        error, PointReading::Stored);
    if (!opened) {
        result.Status = FileStatus::Unreadable;
        result.Messages += file.Path + ": cannot be opened: " + error + "\n";
    }
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Where each file's document goes (empty: standard output); none, having said why, when an
// output is refused.
std::optional<std::vector<std::string>> InkmlOutputs(const std::vector<dataset::FoundFile>& files,
                                                     const std::string& out,
                                                     const dataset::FileSearch& search) {
    std::vector<std::string> outputs;
    const bool folder = !out.empty() && IsFolder(out);
    if (files.size() > 1 && !folder) {
        std::cerr << "qinstool: export --format inkml of several files needs -o FOLDER\n";
        return std::nullopt;
    }
    std::vector<PlannedOutput> planned;
    for (const dataset::FoundFile& file : files) {
        outputs.push_back(
            folder ? (std::filesystem::path(out) / (NameOf(file.Path) + ".inkml")).string() : out);
        if (!outputs.back().empty())
            planned.push_back({outputs.back(), file.Path, folder ? out : std::string()});
    }
    if (!SayRefusals(RefusedOutputs(planned, dataset::OutputChecksFor(files, search)), std::cerr))
        return std::nullopt;
    return outputs;
}

// The size of the pieces of text handed over: small beside the run's budget, large beside a
// hand-over's cost; and the parts of one file that may wait, in pieces, hold a file of a couple
// of megabytes, so that its worker is free to take another.
constexpr std::size_t PieceBytes = std::size_t{256} << 10;
// The text waiting to be written: room for each of 15 workers to have such a file made while
// the one in order is written, or they wait on its writing one by one.
constexpr std::size_t HeldBytes = std::size_t{32} << 20;

// Emptied, in the memory of a part written before: no allocation, and no heap of each worker's
// freed text.
std::string ReusedText(dataset::PartSink<Exported>& sink) {
    std::string text = std::move(sink.Reused().Text);
    text.clear();
    return text;
}

int ExportJsonLines(const std::vector<dataset::FoundFile>& files,
                    const dataset::DatasetOptions& options, const std::string& out) {
    if (!out.empty() &&
        !SayRefusals(
            RefusedOutputs({{out, "the export"}}, dataset::OutputChecksFor(files, options.Search)),
            std::cerr))
        return 2;
    OutputFile file;
    if (!out.empty() && !file.Open(out)) {
        std::cerr << out << ": cannot be written: " << file.Problem() << '\n';
        return 2;
    }
    StatusCounts counts;
    bool writing = true;
    // The pages' text is handed over in pieces as it is made, so that a file or a page of any
    // size is held a piece at a time; a file's status comes with its last part.
    dataset::RunOptions run = options.Run();
    run.HeldBytes = HeldBytes;
    dataset::RunPartsInPathOrder<Exported>(
        files, run,
        [](dataset::Worker& worker, const dataset::FoundFile& found,
           dataset::PartSink<Exported>& sink) {
            Exported whole;
            PageText text{ReusedText(sink), PieceBytes, [&](std::string& full) {
                              Exported piece;
                              piece.Text = std::exchange(full, ReusedText(sink));
                              sink.Send(std::move(piece));
                          }};
            ReadFile(worker, found, whole, [&](PageStore& store) {
                AppendPageJson(text, found.Path, store, store.PageCounter);
            });
            whole.Text = std::move(text.Text);
            whole.Last = true;
            sink.Send(std::move(whole));
        },
        [&](const dataset::FoundFile&, Exported& part) {
            if (part.Last)
                counts.Add(part.Status);
            // A file's messages after its last page, as they are found.
            if (out.empty())
                std::cout << part.Text;
            else if (writing)
                writing = file.Write(part.Text.data(), part.Text.size());
            std::cerr << part.Messages;
        });
    if (!out.empty() && !(writing && file.Commit())) {
        std::cerr << out << ": cannot be written: " << file.Problem() << '\n';
        return 2;
    }
    if (out.empty() && !StandardOutputWritten())
        return 2;
    return counts.ExitStatus();
}

int ExportInkml(const std::vector<dataset::FoundFile>& files,
                const dataset::DatasetOptions& options, const std::vector<std::string>& outputs,
                InkmlLayout layout) {
    StatusCounts counts;
    bool failed = false;
    dataset::RunInPathOrder(
        files, options.Run(),
        [&](dataset::Worker& worker, const dataset::FoundFile& found) {
            Exported result;
            InkmlDocument document(layout);
            ReadFile(worker, found, result,
                     [&](PageStore& store) { document.AddPage(store, store.PageCounter); });
            if (result.Status == FileStatus::Unreadable)
                return result;
            const QByteArray& bytes = document.Finish();
            const std::string& output = outputs[static_cast<std::size_t>(&found - files.data())];
            std::string problem;
            if (output.empty())
                result.Text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            else if (!WriteWholeFile(output, bytes.constData(),
                                     static_cast<std::size_t>(bytes.size()), problem)) {
                result.WriteFailed = true;
                result.Messages += output + ": cannot be written: " + problem + "\n";
            }
            return result;
        },
        [&](const dataset::FoundFile&, Exported& result) {
            counts.Add(result.Status);
            failed = failed || result.WriteFailed;
            std::cerr << result.Messages;
            std::cout << result.Text;
        });
    return !StandardOutputWritten() || failed ? 2 : counts.ExitStatus();
}

} // namespace

int RunExportCommand(const std::vector<std::string>& args) {
    dataset::DatasetOptions options;
    std::optional<std::string> format;
    std::optional<InkmlLayout> layout;
    std::string out;
    const DatasetCommand command{
        ExportUsage, ExportHelp(),
        [&](tools::ArgumentCursor& cursor, std::string& problem) {
            if (const auto value = cursor.Value("format", problem)) {
                if (!problem.empty() || (*value != "jsonl" && *value != "inkml"))
                    problem = "--format takes jsonl or inkml";
                format = *value;
                return true;
            }
            if (const auto value = cursor.Value("layout", problem)) {
                if (!problem.empty() || (*value != "nested" && *value != "flat"))
                    problem = "--layout takes nested or flat";
                layout = *value == "flat" ? InkmlLayout::Flat : InkmlLayout::Nested;
                return true;
            }
            if (const auto output = cursor.Value('o', "output", problem)) {
                if (!problem.empty() || output->empty())
                    problem = "-o takes an output name";
                out = *output;
                return true;
            }
            return false;
        },
        [&] {
            if (!format)
                return std::string("export needs --format jsonl or --format inkml");
            return layout && *format != "inkml" ? "--layout is for --format inkml" : std::string();
        }};
    if (const auto done = ParseDatasetArguments(args, command, options))
        return *done;
    // Each page's text is made on a worker and freed on the thread that writes it. (Not for the
    // commands whose workers allocate as they go, which two heaps would slow down.)
    dataset::ShareHeapsAmongWorkers();

    return RunWritingCommand(
        [&] {
            std::vector<dataset::FoundFile> files;
            if (!FindFilesOrSay(options.Search, true, files, std::cerr))
                return 2;
            if (*format == "jsonl")
                return ExportJsonLines(files, options, out);
            const auto outputs = InkmlOutputs(files, out, options.Search);
            if (!outputs)
                return 2;
            return ExportInkml(files, options, *outputs, layout.value_or(InkmlLayout::Nested));
        },
        std::cerr);
}

} // namespace qins
