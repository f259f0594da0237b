// qinstool: the viewer's command-line companion, built on the same core.
#include "sample/FileKind.h"
#include "sample/PageStore.h"
#include "tools/qinstool/InfoCommand.h"
#include "tools/qinstool/RenderCommand.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: qinstool info [--kind qins|qinl] FILE...\n"
    "       qinstool render FILE [--page N] [--scale S] [--spacing larger|normal] [--lines]\n"
    "                       [--stroke-order] -o OUT\n"
    "  info    the kind, header and pages of each sample file\n"
    "  render  page N (default 1) drawn as the viewer draws it at scale S (default 1.5), its\n"
    "          lines spread (larger, the default) or as in the file (normal), into a PNG, or\n"
    "          an SVG or PDF when OUT ends so; --lines and --stroke-order draw the window's\n"
    "          Show lines and Colour strokes by order over it\n";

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
    if (args[0] == "render") {
        std::string problem;
        const auto options = qins::ParseRenderArguments(
            std::vector<std::string>(args.begin() + 1, args.end()), problem);
        if (!options)
            return UsageError(problem);
        return qins::RunRenderCommand(argc, argv, *options);
    }
    return UsageError("unknown command '" + args[0] + "'");
}
