/*
 * Turns the options shared by commands over many files into a DatasetOptions. The caller hands
 * TakeDatasetOption the cursor once for each argument: No leaves the argument for the caller to
 * try, Yes has stored it, and Bad has put the reason in problem. After the last argument
 * DatasetOptionsComplete checks that there is a source of files, and Run gives the worker count
 * and the progress choice.
 */
#include "tools/common/DatasetOptions.h"

#include "dataset/engine/Progress.h"
#include "sample/FileKind.h"

namespace qins::dataset {

const char* const DatasetOptionsHelp =
    "  PATH                a sample file (the kind from its extension, QINS when it has none)\n"
    "                      or a folder: its files named *.qins or *.qinl, in any case\n"
    "  -r, --recursive     also the files in the folders' sub-folders (symbolic links to\n"
    "                      folders are not followed)\n"
    "  --files-from LIST   more PATHs from the file LIST, one a line; - reads standard input\n"
    "  -0, --null          the PATHs in LIST are separated by NUL bytes (find -print0)\n"
    "  --kind qins|qinl    read every file as this kind, whatever its extension\n"
    "  -j, --jobs N        read with N workers at once (default: one for each core)\n"
    "  -q, --quiet         no progress line and no summary on standard error\n";

RunOptions DatasetOptions::Run() const {
    return {Jobs, ProgressLine::Wanted(Quiet)};
}

// problem has to be empty on entry: the checks after Value and Number take any text in it as a
// fault of the value just read.
Taken TakeDatasetOption(tools::ArgumentCursor& cursor, DatasetOptions& options,
                        std::string& problem) {
    if (cursor.Flag('r', "recursive")) {
        options.Search.Recursive = true;
        return Taken::Yes;
    }
    if (cursor.Flag('0', "null")) {
        options.Search.NullSeparated = true;
        return Taken::Yes;
    }
    if (cursor.Flag('q', "quiet")) {
        options.Quiet = true;
        return Taken::Yes;
    }
    if (const auto list = cursor.Value("files-from", problem)) {
        if (!problem.empty())
            return Taken::Bad;
        options.Search.Lists.push_back(*list);
        return Taken::Yes;
    }
    if (const auto kind = cursor.Value("kind", problem)) {
        if (!problem.empty())
            return Taken::Bad;
        // The added dot turns the value into a name with an extension to look up: qins becomes
        // .qins. A value with a dot of its own is refused, since a.qins would become .a.qins and
        // could pass by its ending.
        options.Search.Kind = FileKindFromPath("." + *kind);
        if (!options.Search.Kind || kind->find('.') != std::string::npos) {
            problem = "--kind takes qins or qinl";
            return Taken::Bad;
        }
        return Taken::Yes;
    }
    if (const auto jobs = cursor.Number('j', "jobs", JobsBounds, problem)) {
        options.Jobs = *jobs;
        return problem.empty() ? Taken::Yes : Taken::Bad;
    }
    return Taken::No;
}

// A list is enough here even if it turns out to name no file, as it is not read at this point.
bool DatasetOptionsComplete(const DatasetOptions& options, std::string& problem) {
    if (options.Search.Paths.empty() && options.Search.Lists.empty()) {
        problem = "no PATH and no --files-from LIST";
        return false;
    }
    return true;
}

} // namespace qins::dataset
