// qinstool-draw: the commands of qinstool that draw, on Qt. qinstool runs it for them with its
// own arguments, so that its other commands never load Qt.
#include "tools/qinstool/RenderCommand.h"
#include "version/Version.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* RenderUsage =
    "usage: qinstool render FILE [--page N] [--scale S] [--spacing larger|normal] [--lines]\n"
    "                       [--stroke-order] -o OUT\n";

constexpr const char* RenderHelp =
    "usage: qinstool render FILE [--page N] [--scale S] [--spacing larger|normal] [--lines]\n"
    "                       [--stroke-order] -o OUT\n"
    "Draws one page of the sample file as the viewer draws it, on a white page as large as the\n"
    "viewer's scroll extents, without a display.\n"
    "  FILE                    a sample file; the kind from its extension, QINS when it has none\n"
    "  --page N                the page at position N in the file (default 1)\n"
    "  --scale S               the viewer's scale (default 1.5)\n"
    "  --spacing larger|normal the text lines spread apart as the viewer shows them after every\n"
    "                          page read (larger, the default), or as in the file (normal)\n"
    "  --lines                 over the page, each text line's strokes in its colour with its\n"
    "                          index, and the strokes no line lists in red (View > Show lines)\n"
    "  --stroke-order          over the page, each stroke coloured from blue (first) to red\n"
    "                          (last) (View > Colour strokes by order)\n"
    "  -o OUT                  the image to write: an SVG or a PDF when OUT ends in .svg or\n"
    "                          .pdf, a PNG otherwise\n"
    "Exit status: 0 the page is written, 1 it is written but damaged, 2 the file cannot be\n"
    "opened, has no page N, the image cannot be written or the command line is wrong.\n";

// Looked for ahead of the real parsing, so that help is given even when FILE or -o is missing. The
// search ends at "--", after which "-h" can be a file's name.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

// args holds what follows "render", while argc and argv are passed on whole to RunRenderCommand.
// Help goes to standard output with status 0; a wrong command line goes to standard error with 2.
int RenderMain(int argc, char** argv, const std::vector<std::string>& args) {
    if (AsksForHelp(args)) {
        std::cout << RenderHelp;
        return 0;
    }
    std::string problem;
    const auto options = qins::ParseRenderArguments(args, problem);
    if (!options) {
        // Named qinstool, not qinstool-draw, because that is the command the user typed before it
        // handed its arguments over.
        std::cerr << "qinstool: " << problem << "\n" << RenderUsage;
        return 2;
    }
    return qins::RunRenderCommand(argc, argv, *options);
}

} // namespace

// Knows only "--version" and "render", and each only as the first argument. Anything else, or no
// argument at all, ends in the usage and status 2.
int main(int argc, char** argv) {
    // Drops the program's name, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--version") {
        std::cout << "qinstool-draw " << qins::ProgramVersion << '\n';
        return 0;
    }
    // The test for empty comes first: it guards args[0] and makes begin() + 1 a valid start,
    // giving an empty list for a bare "render".
    if (!args.empty() && args[0] == "render")
        return RenderMain(argc, argv, std::vector<std::string>(args.begin() + 1, args.end()));
    std::cerr << "qinstool-draw: the commands that draw, run by qinstool: " << RenderUsage;
    return 2;
}
