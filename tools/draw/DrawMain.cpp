// qinstool-draw: the commands of qinstool that draw, on Qt. qinstool runs it for them with its
// own arguments, so that its other commands never load Qt.
#include "platform/RuntimeFolder.h"
#include "tools/common/CommandLine.h"
#include "tools/common/DatasetOptions.h"
#include "tools/draw/ExportCommand.h"
#include "tools/draw/GalleryCommand.h"
#include "tools/draw/RenderCommand.h"
#include "version/Version.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Shown at the head of the help, after a render argument error, and by main when no command
// matches.
constexpr const char* RenderUsage =
    "usage: qinstool render PATH... [--page N | --pages all|N|A-B] [--scale S | --fit WxH]\n"
    "                       [--spacing larger|normal] [--lines] [--stroke-order] -o OUT\n"
    "                       [-r] [--files-from LIST [-0]]\n"
    "                       [--kind qins|qinl] [-j N] [-q]\n";

// Starts from RenderUsage, so that the help and the error messages show the same synopsis. The
// defaults and exit statuses below are plain text, tied to no constant here: a change to how
// render behaves has to be repeated in them by hand.
std::string RenderHelp() {
    return std::string(RenderUsage) +
           "Draws pages of sample files as the viewer draws them, on a white page as large as the\n"
           "viewer's scroll extents, without a display.\n" +
           qins::dataset::DatasetOptionsHelp +
           "  --page N, --pages N     the page at position N in each file (default 1)\n"
           "  --pages A-B | all       pages A to B, or every page, of each file\n"
           "  --scale S               the viewer's scale (default 1.5)\n"
           "  --fit WxH               a thumbnail of exactly W x H pixels: the drawing at scale\n"
           "                          1.5 scaled to fit within a margin of 4 pixels, centred\n"
           "  --spacing larger|normal the text lines spread apart as the viewer shows them after\n"
           "                          every page read (larger, the default), or as in the file\n"
           "  --lines                 over the page, each text line's strokes in its colour with\n"
           "                          its index, and the strokes no line lists in red\n"
           "                          (View > Show lines)\n"
           "  --stroke-order          over the page, each stroke coloured from blue (first) to\n"
           "                          red (last) within its character (its line in QINL)\n"
           "                          (View > Colour strokes by order)\n"
           "  -o OUT                  the image to write: an SVG or a PDF when OUT ends in .svg\n"
           "                          or .pdf, a PNG otherwise. OUT may hold {name} (the file's\n"
           "                          name without its extension) and {page} (the page's\n"
           "                          position), e.g. 'out/{name}-{page}.png', and must to tell\n"
           "                          several files or pages apart; its folders must exist.\n"
           "                          Every output is checked before the first is written: none\n"
           "                          may be another's (in any case), an input, a sample file\n"
           "                          (by content, or named .qins or .qinl) or outside its "
           "folder.\n"
           "The cells of the codes' labels are kept in $XDG_CACHE_HOME/qinsview (else in\n"
           "~/.cache/qinsview), so that a later render of a page whose cells are all kept is "
           "drawn\n"
           "without starting Qt; the folder may be removed at any time.\n"
           "Exit status: 0 every page is written, 1 a page is damaged (written with what was\n"
           "kept), 2 a file cannot be opened, lacks a page asked for, an image cannot be written\n"
           "or is refused, memory ran out or the command line is wrong; 130, 143 or 129 stopped\n"
           "by SIGINT, SIGTERM or SIGHUP (the images written whole are kept).\n";
}

// Takes the arguments after the word render in args, while argc and argv are still those of the
// whole process and are passed on as they came.
int RenderMain(int argc, char** argv, const std::vector<std::string>& args) {
    // Asked before parsing, so that help is given even when the other arguments would be refused.
    if (qins::AsksForHelp(args)) {
        std::cout << RenderHelp();
        // Help that could not be written out counts as a failure, so a script sees 2 and not 0.
        return qins::StandardOutputWritten() ? 0 : 2;
    }
    std::string problem;
    const auto options = qins::ParseRenderArguments(args, problem);
    if (!options) {
        // The reason and the synopsis go to standard error, which leaves standard output empty for
        // a caller that reads it.
        std::cerr << "qinstool: " << problem << "\n" << RenderUsage;
        return 2;
    }
    // No status is returned after this call, so it has to end the process itself; code added below
    // it would not run.
    qins::RunRenderCommand(argc, argv, *options);
}

} // namespace

// Picks the command by its first word, matched exactly, and hands it the words after that one.
// Each command's result becomes the exit status.
int main(int argc, char** argv) {
    // Comes before any command is chosen, so that it has taken effect by the time one of them
    // starts Qt.
    qins::UsePrivateRuntimeFolder();
    // Copies without the program's name, so args[0] is the command; it may be empty, which is why
    // each test below checks that first.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Recognised only as the first word; after a command it is left to that command's own parsing.
    if (!args.empty() && args[0] == "--version") {
        std::cout << "qinstool-draw " << qins::ProgramVersion << '\n';
        return qins::StandardOutputWritten() ? 0 : 2;
    }
    // Export is given no argc or argv, unlike gallery and render.
    if (!args.empty() && args[0] == "export")
        return qins::RunExportCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "gallery")
        return qins::RunGalleryCommand(argc, argv,
                                       std::vector<std::string>(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "render")
        return RenderMain(argc, argv, std::vector<std::string>(args.begin() + 1, args.end()));
    // Reached with no command or an unknown one; of the three commands, only render's synopsis is
    // printed.
    std::cerr << "qinstool-draw: the commands that draw, run by qinstool: " << RenderUsage;
    return 2;
}
