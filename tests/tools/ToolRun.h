#pragma once

#include <string>
#include <vector>

namespace qins::testing {

struct ToolRun {
    int Status = -1; // the exit status; -1 when the program did not exit by itself
    std::string Out;
    std::string Err;
};

// Runs the program with the arguments and the given standard input; standard output and
// standard error are not terminals. Gives up after a minute.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input = {});

// The qinstool that the build made.
ToolRun RunQinstool(const std::vector<std::string>& args, const std::string& input = {});

// The lines of a text.
std::vector<std::string> LinesOf(const std::string& text);

} // namespace qins::testing
