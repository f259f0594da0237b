#pragma once

#include "output/OutputFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qins {

// An output a command means to write, and what it is made from (a file and page, say), for
// the messages that name it.
struct PlannedOutput {
    std::string Path;
    std::string Source;
    // The output folder that Path lies in, when the command makes the output's name below a
    // folder (a pattern's, OUTDIR): no link below it is followed, in its folders or at the
    // output's own name. Empty: a path the user named, whose links are the user's.
    std::string Root = {};
};

// Why a planned output may not be written: the output and the reason, which names the other
// output or the file it clashes with.
struct OutputRefusal {
    std::string Path;
    std::string Reason;
};

// What the plan is checked against besides the outputs themselves.
struct OutputChecks {
    FileIdentities Inputs; // the files the command reads: never written
    // True when the existing regular file at the path holds samples, whatever its name.
    std::function<bool(const std::string& path)> IsSampleFile;
    // The outputs are sample files by design (corrected copies): their names may say so. An
    // existing sample file is refused all the same.
    bool OutputsAreSamples = false;
    // The outputs' folders that are not there are made as they are written, not refused.
    bool FoldersMade = false;
};

// Every reason the planned outputs may not all be written, before any of them is: two outputs
// at one path, or at paths that differ only in case (one file where case is folded); an output
// that is an input, is named as a sample file (".qins" or ".qinl" in any case, unless the
// outputs are samples) or is an existing sample file; an output that cannot be a file
// (OutputPathProblem) or whose folder is not there (unless folders are made: then one that
// cannot be made); an output below its Root reached through a link there. Each output with a
// Root is recorded (RecordOutputFolder), so that it is written below its Root with no link
// followed. Empty: all may be written.
std::vector<OutputRefusal> RefusedOutputs(const std::vector<PlannedOutput>& outputs,
                                          const OutputChecks& checks);

// A pattern for the outputs of many files or pages: {name} stands for the file's name without
// its extension, {page} for the page's position from 1.
class OutputPattern {
public:
    explicit OutputPattern(std::string text);

    bool HasName() const { return Named; }
    // The folder the outputs are made in (PatternFolder of {name} and {page}).
    std::string Folder() const;
    bool HasPage() const { return Paged; }
    const std::string& Text() const { return Pattern; }

    // The pattern with the values put in; none when a value would take the output out of the
    // pattern's folder: a name holding "/" or NUL, or a part of the path between slashes that
    // becomes "", "." or "..".
    std::optional<std::string> Expand(const std::string& name, std::int32_t page) const;

private:
    std::string Pattern;
    bool Named = false;
    bool Paged = false;
};

// The folder of pattern up to its first part that holds one of the placeholders ("." when that
// is the first): the output folder whose contents the values name. Empty when the pattern holds
// none: then it is one path the user named.
std::string PatternFolder(const std::string& pattern, const std::vector<std::string>& placeholders);

// Writes each refusal as "PATH: cannot be written: REASON" (the first 20, then how many more)
// and returns whether there was none.
bool SayRefusals(const std::vector<OutputRefusal>& refusals, std::ostream& errors);

} // namespace qins
