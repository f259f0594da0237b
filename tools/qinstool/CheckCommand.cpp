/*
 * Checks sample files and reports what is damaged: the arguments are parsed, the files found, and
 * dataset::CheckFile is run on them through RunInPathOrder. Each result comes back to a callback
 * in Check, which adds it to the totals and prints it at once as text or as a JSON line. The
 * summary and the exit status are taken from those totals, so they can only follow the run.
 * Results go to standard output and the summary to standard error, which keeps piped results free
 * of it.
 */
#include "tools/qinstool/CheckCommand.h"

#include "dataset/codes/CodeText.h"
#include "dataset/engine/Dataset.h"
#include "dataset/engine/FileCheck.h"
#include "dataset/engine/FileStatus.h"
#include "output/JsonText.h"
#include "tools/common/CommandLine.h"

#include <iostream>
#include <nlohmann/json.hpp>

namespace qins {
namespace {

using dataset::FileCheck;
using dataset::FileStatus;
using dataset::KindKey;
using dataset::PageFault;
using dataset::StatusCounts;
using dataset::StatusName;

// Opens the help text and is also given to the argument parser on its own, so a changed option
// shows in both.
constexpr const char* CheckUsage =
    "usage: qinstool check PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                      [--format text|jsonl] [-q]\n";

std::string CheckHelp() {
    return std::string(CheckUsage) +
           "Reads every page of every sample file with the viewer's reader and names what is\n"
           "damaged, in the byte order of the paths.\n" +
           dataset::DatasetOptionsHelp +
           "  --format text       (the default) for each damaged page a line\n"
           "                      PATH: page K at byte OFFSET: FAULT: DETAIL, for each file that\n"
           "                      cannot be opened PATH: cannot open: REASON; sound files print\n"
           "                      nothing; a summary follows on standard error\n"
           "  --format jsonl      one JSON object a line for every file: path (and path_hex when\n"
           "                      the path is not UTF-8), kind, status (sound, damaged or\n"
           "                      unreadable), pages, strokes, points, lines, chars, faults\n"
           "                      (page, offset, fault, detail) and, when unreadable, error\n"
           "FAULT is one of cut-short, read-error, negative-count, too-many-strokes,\n"
           "too-many-points, too-many-lines, too-many-chars, bad-stroke-index, too-many-pages.\n" +
           DatasetExitStatusHelp;
}

// The path is written as its raw bytes here, while WriteJsonLine has to make it valid UTF-8 first.
void WriteText(const dataset::FoundFile& file, const FileCheck& check) {
    if (check.Status == FileStatus::Unreadable)
        std::cout << file.Path << ": cannot open: " << check.Error << '\n';
    for (const PageFault& fault : check.Faults)
        std::cout << file.Path << ": page " << fault.Page << " at byte " << fault.Offset << ": "
                  << dataset::FaultName(fault.Fault) << ": " << fault.Detail << '\n';
}

void WriteJsonLine(const dataset::FoundFile& file, const FileCheck& check) {
    // The ordered variant keeps keys in the order they are added, so the assignments below fix the
    // layout of the line.
    nlohmann::ordered_json object;
    bool valid = true;
    // dump() throws on a string that is not UTF-8, so text from outside passes through
    // Utf8OrReplaced; valid tells whether the exact bytes must also be given as hex.
    object["path"] = Utf8OrReplaced(file.Path, valid);
    if (!valid)
        object["path_hex"] = HexOf(file.Path);
    object["kind"] = KindKey(file.Kind);
    object["status"] = StatusName(check.Status);
    object["pages"] = check.Pages;
    object["strokes"] = check.Counts.Strokes;
    object["points"] = check.Counts.Points;
    object["lines"] = check.Counts.Lines;
    object["chars"] = check.Counts.Chars;
    // Starting from an explicit array makes a file without faults print [] rather than null. The
    // reference points into object, whose members may move when a key is added, so it must not be
    // used once "error" is set.
    auto& faults = object["faults"] = nlohmann::ordered_json::array();
    for (const PageFault& fault : check.Faults) {
        bool detailValid = true;
        faults.push_back({{"page", fault.Page},
                          {"offset", fault.Offset},
                          {"fault", dataset::FaultName(fault.Fault)},
                          {"detail", Utf8OrReplaced(fault.Detail, detailValid)}});
    }
    if (check.Status == FileStatus::Unreadable) {
        bool errorValid = true;
        object["error"] = Utf8OrReplaced(check.Error, errorValid);
    }
    std::cout << object.dump() << '\n';
}

int Check(const std::vector<std::string>& args) {
    dataset::DatasetOptions options;
    bool jsonLines = false;
    const DatasetCommand command{CheckUsage, CheckHelp(), FormatOption(jsonLines)};
    if (const auto done = ParseDatasetArguments(args, command, options))
        return *done;

    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Search, false, files, std::cerr))
        return 2;
    StatusCounts counts;
    std::int64_t pages = 0;
    // The callback changes counts and pages and writes to std::cout without a lock, so it relies
    // on being called for one file at a time, whatever number of jobs is set.
    dataset::RunInPathOrder(files, options.Run(), dataset::CheckFile,
                            [&](const dataset::FoundFile& file, const FileCheck& check) {
                                counts.Add(check.Status);
                                pages += check.Pages;
                                if (jsonLines)
                                    WriteJsonLine(file, check);
                                else
                                    WriteText(file, check);
                            });
    const bool written = StandardOutputWritten();
    if (!options.Quiet)
        std::cerr << Counted(files.size(), "file", "files") << " (" << counts.Of(FileStatus::Sound)
                  << " sound, " << counts.Of(FileStatus::Damaged) << " damaged, "
                  << counts.Of(FileStatus::Unreadable) << " unreadable), "
                  << Counted(pages, "page", "pages") << '\n';
    // Failed output outranks the counts: three files with one damaged give 1, but 2 if the results
    // could not be written.
    return written ? counts.ExitStatus() : 2;
}

} // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
    return RunCommand([&] { return Check(args); }, std::cerr);
}

} // namespace qins
