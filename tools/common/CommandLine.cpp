/*
 * Reads the arguments of commands that work on many files, finds those files, and runs a command
 * so that a signal or a failed allocation ends it with a message and an exit status.
 * RunWritingCommand and RunCommand both go through RunStoppable, which records in CommandWrites
 * whether outputs are written. FindFilesOrSay reads that flag to choose its signal line, so it
 * belongs inside the command passed to one of them. ParseDatasetArguments offers the argument at
 * hand to the shared options, then to the command's own, and otherwise refuses it as an unknown
 * option or takes it as a PATH.
 */
#include "tools/common/CommandLine.h"

#include "dataset/engine/OutOfMemory.h"
#include "output/OutputFile.h"
#include "output/StopSignals.h"

#include <cstdio>
#include <iostream>

namespace qins {
namespace {

// Whether the command that runs writes outputs, for the line that a signal ends it with.
bool CommandWrites = false;

} // namespace

const char* const DatasetExitStatusHelp =
    "Exit status: 0 every file is sound, 1 a page is damaged and every file could be\n"
    "opened, 2 a file cannot be opened or the command line is wrong.\n";

// Whole arguments are compared, so -h joined to another letter, as in -rh, is not found here. For
// "--" followed by "-h" the answer is false, because the search stops at the first "--".
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

int UsageError(const std::string& problem, const char* usage) {
    std::cerr << "qinstool: " << problem << "\n" << usage;
    return 2;
}

// An option with a wrong value still counts as taken: the result is true and problem is set.
// jsonLines is assigned then too (false for --format xml), so callers look at problem first.
// problem has to be empty on entry, as text left in it makes a good value fail.
bool TakeFormatOption(tools::ArgumentCursor& cursor, bool& jsonLines, std::string& problem) {
    const auto format = cursor.Value("format", problem);
    if (!format)
        return false;
    if (!problem.empty() || (*format != "text" && *format != "jsonl"))
        problem = "--format takes text or jsonl";
    jsonLines = *format == "jsonl";
    return true;
}

// The returned function keeps a reference to jsonLines, so that variable must outlive it.
std::function<bool(tools::ArgumentCursor&, std::string& problem)> FormatOption(bool& jsonLines) {
    return [&jsonLines](tools::ArgumentCursor& cursor, std::string& problem) {
        return TakeFormatOption(cursor, jsonLines, problem);
    };
}

std::optional<int> ParseDatasetArguments(const std::vector<std::string>& args,
                                         const DatasetCommand& command,
                                         dataset::DatasetOptions& options) {
    tools::ArgumentCursor cursor(args);
    std::string problem;
    while (!cursor.AtEnd()) {
        if (cursor.Flag('h', "help")) {
            std::cout << command.Help;
            return StandardOutputWritten() ? 0 : 2;
        }
        // The shared options are tried first, so a command's own option with the same name as one
        // of them would not be reached.
        const dataset::Taken taken = dataset::TakeDatasetOption(cursor, options, problem);
        if (taken == dataset::Taken::Bad)
            return UsageError(problem, command.Usage);
        if (taken == dataset::Taken::Yes)
            continue;
        // An empty Option is skipped, since calling an empty std::function throws. A true return
        // can still carry a bad value, hence the second look at problem.
        if (command.Option && command.Option(cursor, problem)) {
            if (!problem.empty())
                return UsageError(problem, command.Usage);
        } else if (cursor.AtOption()) {
            // What still looks like an option is refused before the operand case; otherwise a
            // mistyped --recursiv would be searched for as a file.
            return UsageError("unknown option " + cursor.OptionAtHand(), command.Usage);
        } else {
            options.Search.Paths.push_back(cursor.Operand());
        }
    }
    if (command.Missing)
        if (const std::string missing = command.Missing(); !missing.empty())
            return UsageError(missing, command.Usage);
    if (!dataset::DatasetOptionsComplete(options, problem))
        return UsageError(problem, command.Usage);
    return std::nullopt;
}

bool StandardOutputWritten() {
    // The stream is flushed before C's stdout, because text that std::cout passes on may still
    // wait in stdout's buffer. ferror also catches a write that failed earlier, when the last
    // fflush has nothing left to write.
    std::cout.flush();
    const bool written = std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written)
        std::cerr << "qinstool: standard output cannot be written\n";
    return written;
}

bool FindFilesOrSay(const dataset::FileSearch& search, bool oneAtLeast,
                    std::vector<dataset::FoundFile>& files, std::ostream& errors) {
    std::string problem;
    // Nothing is written yet while the lists are read, and a read of a list that waits for
    // input ends only so.
    const EndAtOnceOnSignals waiting("qinstool: ", CommandWrites ? ": 0 outputs written" : "");
    if (!dataset::FindSampleFiles(search, files, problem)) {
        errors << "qinstool: " << problem << '\n';
        return false;
    }
    if (oneAtLeast && files.empty()) {
        errors << "qinstool: no sample file found\n";
        return false;
    }
    return true;
}

} // namespace qins

namespace qins {
namespace {

// The command's status counts only when no signal was caught: a command that returns 0 after a
// SIGINT came in still ends with the stopped line, as one that throws StoppedBySignal does.
// Exceptions other than that and std::bad_alloc pass through to the caller.
int RunStoppable(const std::function<int()>& command, std::ostream& errors, bool writes) {
    CommandWrites = writes;
    const StopOnSignals stopping;
    try {
        const int status = command();
        if (CaughtSignal() == 0)
            return status;
    } catch (const StoppedBySignal&) {
    } catch (const std::bad_alloc& failure) {
        // An OutOfMemory names the work that was under way; a plain std::bad_alloc gives just "out
        // of memory".
        const auto* doing = dynamic_cast<const dataset::OutOfMemory*>(&failure);
        errors << "qinstool: out of memory" << (doing ? std::string(" while ") + doing->what() : "")
               << '\n';
        return 2;
    }
    errors << "qinstool: " << (writes ? StoppedLine(OutputsCommitted()) : StoppedLine()) << '\n';
    return StoppedExitStatus();
}

} // namespace

int RunWritingCommand(const std::function<int()>& command, std::ostream& errors) {
    return RunStoppable(command, errors, true);
}

int RunCommand(const std::function<int()>& command, std::ostream& errors) {
    // Nothing to remove: the command ends at once, in a read or a computation alike.
    return RunStoppable(
        [&] {
            const EndAtOnceOnSignals atOnce("qinstool: ", "");
            return command();
        },
        errors, false);
}

} // namespace qins
