#include "tools/draw/ExportCommand.h"

#include "dataset/Dataset.h"
#include "dataset/FileStatus.h"
#include "output/OutputFile.h"
#include "tools/common/CommandLine.h"
#include "tools/draw/PageInkml.h"
#include "tools/draw/PageJson.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace qins {

using dataset::FileStatus;
using dataset::StatusCounts;
namespace {

constexpr const char* ExportUsage =
    "usage: qinstool export PATH... --format jsonl|inkml [-o OUT] [-r] [--files-from LIST [-0]]\n"
    "                       [--kind qins|qinl] [-j N] [-q]\n";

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
           "  -o OUT              where to write; never one of the sample files\n"
           "Exit status: 0 every page is exported whole, 1 a page is damaged (exported with what\n"
           "was kept), 2 a file cannot be opened or an output written, or the command line is\n"
           "wrong.\n";
}

struct Exported {
    FileStatus Status = FileStatus::Sound;
    std::string Text;     // JSON Lines, or the document for standard output
    std::string Messages; // for standard error
    bool WriteFailed = false;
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

void ReadFile(dataset::Worker& worker, const dataset::FoundFile& file, Exported& result,
              const std::function<void(PageStore&)>& onPage) {
    std::string error;
    const bool opened = dataset::ReadWholeFile(
        worker, file,
        [&](PageStore& store) {
            onPage(store);
            NoteDamage(file, store, result);
            return true;
        },
        error);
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
                                                     const FileIdentities& inputs) {
    std::vector<std::string> outputs;
    const bool folder = !out.empty() && IsFolder(out);
    if (files.size() > 1 && !folder) {
        std::cerr << "qinstool: export --format inkml of several files needs -o FOLDER\n";
        return std::nullopt;
    }
    std::map<std::string, std::string> named;
    bool refused = false;
    for (const dataset::FoundFile& file : files) {
        const std::string output =
            folder ? (std::filesystem::path(out) / (NameOf(file.Path) + ".inkml")).string() : out;
        if (folder) {
            const auto [at, added] = named.emplace(output, file.Path);
            if (!added) {
                std::cerr << "qinstool: " << at->second << " and " << file.Path
                          << " would both be written to " << output << '\n';
                refused = true;
            }
        }
        if (!output.empty()) {
            if (const std::string problem = OutputPathProblem(output, inputs); !problem.empty()) {
                std::cerr << output << ": cannot be written: " << problem << '\n';
                refused = true;
            }
        }
        outputs.push_back(output);
    }
    if (refused)
        return std::nullopt;
    return outputs;
}

std::vector<std::string> PathsOf(const std::vector<dataset::FoundFile>& files) {
    std::vector<std::string> paths;
    for (const dataset::FoundFile& file : files)
        paths.push_back(file.Path);
    return paths;
}

int ExportJsonLines(const std::vector<dataset::FoundFile>& files,
                    const dataset::DatasetOptions& options, const std::string& out) {
    OutputFile file;
    if (!out.empty() && !file.Open(out)) {
        std::cerr << out << ": cannot be written: " << file.Problem() << '\n';
        return 2;
    }
    StatusCounts counts;
    bool writing = true;
    dataset::RunInPathOrder(
        files, options.Run(),
        [](dataset::Worker& worker, const dataset::FoundFile& found) {
            Exported result;
            // About three bytes of text for each byte of points: grown once, not copied along.
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(found.Path, error);
            if (!error)
                result.Text.reserve(static_cast<std::size_t>(
                    std::min<std::uintmax_t>(3 * size, std::uintmax_t{1} << 30)));
            ReadFile(worker, found, result, [&](PageStore& store) {
                AppendPageJson(result.Text, found.Path, store, store.PageCounter);
            });
            return result;
        },
        [&](const dataset::FoundFile&, Exported& result) {
            counts.Add(result.Status);
            std::cerr << result.Messages;
            if (out.empty())
                std::cout << result.Text;
            else if (writing)
                writing = file.Write(result.Text.data(), result.Text.size());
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
                const dataset::DatasetOptions& options, const std::vector<std::string>& outputs) {
    std::map<const dataset::FoundFile*, std::size_t> place;
    for (std::size_t i = 0; i < files.size(); ++i)
        place[&files[i]] = i;
    StatusCounts counts;
    bool failed = false;
    dataset::RunInPathOrder(
        files, options.Run(),
        [&](dataset::Worker& worker, const dataset::FoundFile& found) {
            Exported result;
            InkmlDocument document;
            ReadFile(worker, found, result,
                     [&](PageStore& store) { document.AddPage(store, store.PageCounter); });
            if (result.Status == FileStatus::Unreadable)
                return result;
            const QByteArray& bytes = document.Finish();
            const std::string& output = outputs[place.at(&found)];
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
    std::string out;
    const DatasetCommand command{
        ExportUsage, ExportHelp(),
        [&](dataset::ArgumentCursor& cursor, std::string& problem) {
            if (const auto value = cursor.Value("format", problem)) {
                if (!problem.empty() || (*value != "jsonl" && *value != "inkml"))
                    problem = "--format takes jsonl or inkml";
                format = *value;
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
        [&] { return format ? std::string() : "export needs --format jsonl or --format inkml"; }};
    if (const auto done = ParseDatasetArguments(args, command, options))
        return *done;

    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Search, true, files, std::cerr))
        return 2;
    const FileIdentities inputs = IdentitiesOf(PathsOf(files));
    if (*format == "jsonl") {
        if (!out.empty()) {
            if (const std::string refused = OutputPathProblem(out, inputs); !refused.empty()) {
                std::cerr << out << ": cannot be written: " << refused << '\n';
                return 2;
            }
        }
        return ExportJsonLines(files, options, out);
    }
    const auto outputs = InkmlOutputs(files, out, inputs);
    if (!outputs)
        return 2;
    return ExportInkml(files, options, *outputs);
}

} // namespace qins
