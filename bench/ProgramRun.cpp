/*
 * Runs a program by fork and exec and measures its wall time, exit status and peak memory; BestRun
 * and BestSeconds repeat a run or a step and keep the fastest.
 */
#include "bench/ProgramRun.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qins::bench {

using Clock = std::chrono::steady_clock;

std::filesystem::path OwnFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

ProgramOutcome RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    // The child leaves by _exit when execv fails, so buffers copied from the parent are not
    // flushed twice; the parent then sees status 127.
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ProgramOutcome outcome;
    outcome.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives ru_maxrss in kilobytes: 51200 becomes 50.
    outcome.PeakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return outcome;
}

ProgramOutcome BestRun(int repeats, const std::vector<std::string>& args) {
    // This run competes too: with repeats 3 the program starts four times, with 0 this outcome is
    // returned.
    ProgramOutcome best = RunProgram(args);
    for (int r = 0; r < repeats; ++r) {
        const ProgramOutcome next = RunProgram(args);
        if (next.Seconds < best.Seconds)
            best = next;
    }
    return best;
}

double BestSeconds(int repeats, const std::function<void()>& step,
                   const std::function<void()>& before) {
    // Larger than any real time, so the first run replaces it; with repeats 0 it is returned as
    // is.
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        if (before)
            before();
        const Clock::time_point start = Clock::now();
        step();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace qins::bench
