#include "tests/tools/ToolRun.h"

#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qins::testkit {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input) {
    ScratchFolder scratch;
    const std::string in = scratch / "in", out = scratch / "out", err = scratch / "err";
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
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = Slurp(out);
    run.Err = Slurp(err);
    return run;
}

ToolRun RunQinstool(const std::vector<std::string>& args, const std::string& input) {
    return RunProgram(QINSTOOL_PATH, args, input);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace qins::testkit
