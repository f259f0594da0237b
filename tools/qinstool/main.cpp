// qinstool: the viewer's command-line companion, built on the same core.
#include "sample/FileKind.h"
#include "sample/PageStore.h"
#include "tools/qinstool/InfoCommand.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage = "usage: qinstool info [--kind qins|qinl] FILE...\n"
                              "  info    the kind, header and pages of each sample file\n";

int UsageError(const std::string& problem) {
    std::cerr << "qinstool: " << problem << "\n" << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << Usage;
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "info") {
        std::optional<std::int32_t> kind;
        std::vector<std::string> files;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--kind" && i + 1 < args.size()) {
                kind = qins::FileKindFromPath("." + args[++i]);
                if (!kind)
                    return UsageError("--kind takes qins or qinl");
            } else {
                files.push_back(args[i]);
            }
        }
        if (files.empty())
            return UsageError("info needs at least one file");
        return qins::RunInfo(files, kind);
    }
    return UsageError("unknown command '" + args[0] + "'");
}
