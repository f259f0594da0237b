// The commands that read and write no outputs end as the writing ones do: a signal ends them
// even while they wait on input that never comes, and memory too short ends them with 2 and one
// line, never with an abort.
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qins::testkit {
namespace {

// Whether the process sleeps in a read or an open (of a pipe, a FIFO), as /proc says of its
// main thread.
bool WaitsOnInput(pid_t process) {
    std::ifstream syscall("/proc/" + std::to_string(process) + "/syscall");
    long number = -1;
    if (!(syscall >> number) || (number != SYS_read && number != SYS_openat))
        return false;
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')'); // the name between parentheses may hold spaces
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

// Runs qinstool with standard input a pipe that stays open and empty, waits until it sleeps on
// input, sends the signal and reads standard error to its end.
ToolRun SignalWhileWaiting(const std::vector<std::string>& args, int signal) {
    std::vector<char*> argv{const_cast<char*>(QINSTOOL_PATH)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int input[2], errors[2];
    if (::pipe(input) != 0 || ::pipe(errors) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::dup2(errors[1], 2);
        ::close(input[1]);
        for (const int stop : {SIGINT, SIGTERM, SIGHUP})
            ::signal(stop, SIG_DFL);
        ::alarm(60);
        ::execv(QINSTOOL_PATH, argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(errors[1]);
    // Polled: the wait itself is the event, and nothing tells of it but /proc.
    int status = 0;
    while (!WaitsOnInput(child) && ::waitpid(child, &status, WNOHANG) == 0)
        ::poll(nullptr, 0, 1);
    ::kill(child, signal);
    ToolRun run;
    char buffer[4096];
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        run.Err.append(buffer, static_cast<std::size_t>(got));
    ::close(errors[0]);
    ::close(input[1]);
    ::waitpid(child, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ReadingCommandsEndTest, ASignalEndsACommandWaitingOnItsList) {
    ScratchFolder scratch;
    const std::string fifo = scratch / "list";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int signal;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{"check", "--files-from", "-"}, SIGTERM, "qinstool: stopped by SIGTERM"},
        {{"check", "--files-from", fifo, "-j", "4"}, SIGINT, "qinstool: stopped by SIGINT"},
        {{"lint", "--files-from", "-", "-0"}, SIGHUP, "qinstool: stopped by SIGHUP"},
        {{"suspects", "--files-from", "-"}, SIGINT, "qinstool: stopped by SIGINT"},
    };
    for (const Case& c : cases) {
        const ToolRun run = SignalWhileWaiting(c.args, c.signal);
        EXPECT_EQ(run.Status, 128 + c.signal) << c.args[0] << " " << c.args[2] << ": " << run.Err;
        EXPECT_EQ(run.Err, std::string(c.line) + "\n") << c.args[0];
    }
}

// A reading command that says more than the pipe holds, stopped while it runs (its workers
// reading, its main thread writing): it ends at once with the signal's status and line. A
// write of another thread blocked on the full pipe may end after that line.
TEST(ReadingCommandsEndTest, ASignalEndsAReadingCommandAtOnce) {
    ScratchFolder scratch;
    const std::string longName(150, 'n');
    for (int file = 0; file < 600; ++file) {
        const std::string path = scratch.Sample("in/" + longName + std::to_string(file) + ".qins");
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1); // cut short
    }
    for (const auto& [command, signal] :
         {std::pair{"lint", SIGTERM}, std::pair{"suspects", SIGINT}}) {
        const ToolRun run =
            RunAndSignal(QINSTOOL_PATH, {command, "-j", "4", scratch / "in"}, ": page 1", signal);
        EXPECT_EQ(run.Status, 128 + signal) << command;
        const std::string line =
            std::string("qinstool: stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + "\n";
        EXPECT_NE(run.Err.find(line), std::string::npos)
            << command << ": "
            << run.Err.substr(run.Err.size() - std::min<std::size_t>(run.Err.size(), 200));
    }
}

// Under a memory limit that leaves too little for the workers asked for, every reading command
// ends with 2 and the one line that says what it was doing.
TEST(ReadingCommandsEndTest, MemoryTooShortEndsWith2AndOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a memory limit";
#endif
    ScratchFolder scratch;
    for (int file = 0; file < 300; ++file)
        scratch.Sample("in/f" + std::to_string(file) + ".qins");
    const std::string in = "'" + scratch / "in" + "'";
    const std::string limited = "ulimit -v 1000000; exec '" + std::string(QINSTOOL_PATH) + "' ";
    const std::string options = " " + in + " -j 300 -q";
    for (const std::string& command :
         std::vector<std::string>{"check", "lint", "suspects", "diff " + in}) {
        std::string line = limited;
        line.append(command).append(options);
        const ToolRun run = RunProgram("/bin/sh", {"-c", line});
        EXPECT_EQ(run.Status, 2) << command << "\n" << run.Err;
        EXPECT_EQ(run.Err, "qinstool: out of memory while making the page stores of 300 workers\n")
            << command;
    }
}

// More workers than the memory limit lets the system start: the command goes on with those it
// started, to the results of one worker, saying so in at most one line.
TEST(ReadingCommandsEndTest, WorkersBeyondWhatStartsGiveTheSameResults) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a memory limit";
#endif
    ScratchFolder scratch;
    for (int file = 0; file < 400; ++file)
        scratch.Sample("in/f" + std::to_string(file) + ".qins");
    const std::string check =
        "'" + std::string(QINSTOOL_PATH) + "' check -q --format jsonl '" + scratch / "in" + "'";
    const ToolRun one = RunProgram("/bin/sh", {"-c", check + " -j 1"});
    ASSERT_EQ(one.Status, 0) << one.Err;
    const ToolRun many =
        RunProgram("/bin/sh", {"-c", "ulimit -v 4000000; exec " + check + " -j 1024"});
    EXPECT_EQ(many.Status, 0) << many.Err;
    EXPECT_EQ(many.Out, one.Out);
    EXPECT_TRUE(many.Err.empty() ||
                std::regex_match(many.Err, std::regex("qinstool: 400 workers asked for, [0-9]+ "
                                                      "started \\(the system would start no "
                                                      "more: [^\n]+\\)\n")))
        << many.Err;
}

} // namespace
} // namespace qins::testkit
