#pragma once

#include <string>
#include <vector>

namespace qins::testkit {

struct ToolRun {
    int Status = -1; // the exit status; -1 when the program did not exit by itself
    std::string Out;
    std::string Err;
};

// Runs the program with the arguments and the given standard input; standard output and
// standard error are not terminals. Gives up after a minute.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input = {});

// Runs the program with the arguments, its standard output and error on pipes, reads standard
// error until it holds awaited, then sends it the signal and reads both to their end. A program
// that goes on to write more than a pipe holds cannot finish before the signal. The program
// starts with the signal's default action, or with the signal ignored (as under nohup).
ToolRun RunAndSignal(const std::string& program, const std::vector<std::string>& args,
                     const std::string& awaited, int signal, bool ignoredAtStart = false);

// The qinstool that the build made.
ToolRun RunQinstool(const std::vector<std::string>& args, const std::string& input = {});

// The lines of a text.
std::vector<std::string> LinesOf(const std::string& text);

} // namespace qins::testkit
