/*
 * Starts a program in a child process with fork and execv and returns its exit status and all it
 * wrote. RunProgram goes through scratch files, so it can wait first and read afterwards;
 * RunAndSignal uses pipes, because it must see standard error while the program still runs. In
 * both, the alarm set before execv stays in force in the new program, so a hung one does not block
 * the wait for good.
 */
#include "tests/tools/ToolRun.h"

#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qins::testkit {
namespace {

using testkit::FileContents;

} // namespace

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input) {
    ScratchFolder scratch;
    const std::string in = scratch / "in", out = scratch / "out", err = scratch / "err";
    // The temporary stream closes at the end of this statement, so the input is in the file before
    // the fork.
    std::ofstream(in, std::ios::binary) << input;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int descriptors[3] = {::open(in.c_str(), O_RDONLY),
                                    ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                                    ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        for (int i = 0; i < 3; ++i)
            ::dup2(descriptors[i], i);
        ::alarm(60);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ToolRun run;
    // Death by a signal, the alarm's included, gives -1; a failed execv shows as 127.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = FileContents(out);
    run.Err = FileContents(err);
    return run;
}

ToolRun RunAndSignal(const std::string& program, const std::vector<std::string>& args,
                     const std::string& awaited, int signal, bool ignoredAtStart) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(0);
        // Ignored signals stay ignored across execv, so a test run started under nohup would pass
        // that on. The reset comes first, so that the SIG_IGN below wins.
        for (const int stop : {SIGINT, SIGTERM, SIGHUP})
            ::signal(stop, SIG_DFL);
        if (ignoredAtStart)
            ::signal(signal, SIG_IGN);
        ::alarm(60);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ToolRun run;
    // Searching all the text so far finds an awaited text split between two reads. End of file
    // also stops the wait, and the signal is still sent: the child is not reaped yet, so its pid
    // still names it.
    while (run.Err.find(awaited) == std::string::npos) {
        char buffer[4096];
        const ssize_t got = ::read(err[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.Err.append(buffer, static_cast<std::size_t>(got));
    }
    ::kill(child, signal);
    // Both pipes are drained together: a child blocked on a full one might never close the other.
    pollfd open[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.Out, &run.Err};
    for (int left = 2; left > 0;) {
        ::poll(open, 2, -1);
        for (int i = 0; i < 2; ++i) {
            if (open[i].fd < 0 || open[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(open[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            ::close(open[i].fd);
            // poll skips a negative descriptor, so a finished pipe no longer wakes the loop.
            open[i].fd = -1;
            --left;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ToolRun RunQinstool(const std::vector<std::string>& args, const std::string& input) {
    return RunProgram(QINSTOOL_PATH, args, input);
}

// "a\nb" and "a\nb\n" both give two lines; an empty text gives none.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace qins::testkit
