#pragma once

#include "tools/common/DatasetOptions.h"

#include <concepts>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qins {

// Whether the arguments ask for --help (or -h) before any "--".
bool AsksForHelp(const std::vector<std::string>& args);

// Says what is wrong with the command line on standard error, then how the command is used;
// returns the exit status of a wrong command line, 2.
int UsageError(const std::string& problem, const char* usage);

// How a command over many files reads its arguments besides the dataset options.
struct DatasetCommand {
    const char* Usage;
    std::string Help;
    // Takes the command's own option at hand and returns true, setting problem when its value
    // makes no sense; false when the option is not one of its own.
    std::function<bool(tools::ArgumentCursor&, std::string& problem)> Option;
    // After all arguments, what the command still lacks (empty: nothing), said before a
    // missing PATH.
    std::function<std::string()> Missing = {};
};

// Takes --format text|jsonl when it is the option at hand and returns true, setting jsonLines,
// or problem when the value is another; false when the option at hand is another.
bool TakeFormatOption(tools::ArgumentCursor& cursor, bool& jsonLines, std::string& problem);
// The Option of a command whose one option of its own is --format text|jsonl.
std::function<bool(tools::ArgumentCursor&, std::string& problem)> FormatOption(bool& jsonLines);

// Reads the arguments: --help, the dataset options, the command's own and the PATHs. Returns
// the exit status when the command is done already (0 after --help, 2 after a wrong command
// line, said with the usage), none when it is to run.
std::optional<int> ParseDatasetArguments(const std::vector<std::string>& args,
                                         const DatasetCommand& command,
                                         dataset::DatasetOptions& options);

// The files the search finds; false, having said why on errors, when it cannot be made or,
// with oneAtLeast, when it finds no sample file.
bool FindFilesOrSay(const dataset::FileSearch& search, bool oneAtLeast,
                    std::vector<dataset::FoundFile>& files, std::ostream& errors);

// Writes out what is buffered for standard output; false, having said so on standard error,
// when any of the command's output could not be written there (a full disk, a closed
// descriptor), so that the command does not end as though its result were delivered.
bool StandardOutputWritten();

// Runs a command that writes outputs. A SIGINT, SIGTERM or SIGHUP stops it at its next page, or
// in a read that waits for input: it ends with 128 and the signal, saying how many outputs were
// written. An allocation that fails ends it with 2 and "out of memory" with what was being done.
// Either way its unfinished outputs are removed as it unwinds and its finished ones stay.
int RunWritingCommand(const std::function<int()>& command, std::ostream& errors);
// Runs a command that writes no outputs: a SIGINT, SIGTERM or SIGHUP ends it at once with 128
// and the signal, saying "stopped by" it; a failed allocation ends it with 2 and "out of
// memory" with what was being done.
int RunCommand(const std::function<int()>& command, std::ostream& errors);

// "1 file", "3 files": count and the noun for one or for many, for the summary lines.
template <std::integral Count> std::string Counted(Count count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// The lines of --help on the exit status of check and stats.
extern const char* const DatasetExitStatusHelp;

} // namespace qins
