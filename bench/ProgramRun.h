// Starting the toolkit's programs from a benchmark, their output thrown away, and timing steps
// as the best of several runs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qins::bench {

// The folder of the running benchmark program, where the toolkit's programs are built too.
std::filesystem::path OwnFolder();

struct ProgramOutcome {
    int Status = -1; // the exit status; -1 when it did not exit
    double Seconds = 0;
    double PeakMB = 0; // its peak resident size
};

// Runs the program args[0] (a path) with args as its arguments, its output thrown away.
ProgramOutcome RunProgram(const std::vector<std::string>& args);

// Runs the program once untimed (which also fills the page cache), then repeats times: the
// outcome of the fastest run.
ProgramOutcome BestRun(int repeats, const std::vector<std::string>& args);

// The shortest time of repeats runs of step, in seconds; before, when given, runs untimed ahead
// of each.
double BestSeconds(int repeats, const std::function<void()>& step,
                   const std::function<void()>& before = {});

} // namespace qins::bench
