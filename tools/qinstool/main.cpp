// qinstool: the viewer's command-line companion, built on the same core. It is Qt-free, so that
// the commands that draw nothing start at once; the commands that draw run in qinstool-draw.
#include "tools/common/CommandLine.h"
#include "tools/qinstool/ApplyCommand.h"
#include "tools/qinstool/CheckCommand.h"
#include "tools/qinstool/Companion.h"
#include "tools/qinstool/DiffCommand.h"
#include "tools/qinstool/DuplicatesCommand.h"
#include "tools/qinstool/InfoCommand.h"
#include "tools/qinstool/LintCommand.h"
#include "tools/qinstool/SplitCommand.h"
#include "tools/qinstool/StatsCommand.h"
#include "tools/qinstool/SuspectsCommand.h"
#include "version/Version.h"

#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Adjacent literals join into one string at compile time, so each piece needs its own \n and the
// leading spaces only align continuation lines. The text is printed in three places: alone on
// standard error when no command is given, after the error for an unknown command, and on standard
// output ahead of Commands for --help. Nothing ties it to the dispatch in main, so a new command
// or option has to be added here by hand.
constexpr const char* Usage =
    "usage: qinstool info [--kind qins|qinl] FILE...\n"
    "       qinstool check PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                      [--format text|jsonl] [-q]\n"
    "       qinstool stats PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                      [--format text|json] [--codes N|all] [-q]\n"
    "       qinstool lint PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                     [--format text|jsonl] [-q]\n"
    "       qinstool suspects PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                         [--top N|all] [--min-samples K] [--format text|jsonl] [-q]\n"
    "       qinstool duplicates PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                           [--format text|jsonl] [-q]\n"
    "       qinstool duplicates --across SPLIT SPLIT... [--by file|folder|REGEX] [-r] [-0]\n"
    "                           [--kind qins|qinl] [-j N] [--format text|jsonl] [-q]\n"
    "       qinstool split PATH... -o DIR [--ratios 80,10,10] [--seed N]\n"
    "                      [--by file|folder|REGEX] [-r] [--files-from LIST [-0]]\n"
    "                      [--kind qins|qinl] [-j N] [--format text|json] [-q]\n"
    "       qinstool render PATH... [--page N | --pages all|N|A-B] [--scale S | --fit WxH]\n"
    "                       [--spacing larger|normal] [--lines] [--stroke-order] -o OUT\n"
    "                       [-r] [--files-from LIST [-0]]\n"
    "                       [--kind qins|qinl] [-j N] [-q]\n"
    "       qinstool export PATH... --format jsonl|inkml [--layout nested|flat] [-o OUT] [-r]\n"
    "                       [--files-from LIST [-0]] [--kind qins|qinl] [-j N] [-q]\n"
    "       qinstool diff A B [-r] [--kind qins|qinl] [-j N] [--format text|jsonl] [-q]\n"
    "       qinstool apply REVIEW -o OUTDIR [--link | --changed-only] [--dry-run] [--skip-bad]\n"
    "                      [-j N] [-q]\n"
    "       qinstool apply --flags REVIEW [--format text|jsonl]\n"
    "       qinstool gallery PATH... (--code HEX | --text T | --suspects) [--max N]\n"
    "                        [--sort suspicion|path] [--cell PX] -o SHEET.png [-r]\n"
    "                        [--files-from LIST [-0]] [--kind qins|qinl] [-j N] [-q]\n"
    "       qinstool --help | --version\n";

// Printed only by --help, straight after Usage, which is why it starts without a heading. The exit
// statuses in its last lines are a promise to scripts: main itself returns just 0 or 2, and a
// status of 1 can come only from the command it runs, whose result is passed on unchanged.
constexpr const char* Commands =
    "  info    the kind, header and pages of each sample file\n"
    "  check   reads every page of every file and names the damaged pages and the files\n"
    "          that cannot be opened\n"
    "  stats   what the files hold: totals, distributions, character boxes and codes\n"
    "  lint    names what is wrong with the pages' structure: lines without characters,\n"
    "          strokes in no character or in two, characters that overlap or are out of order\n"
    "  suspects ranks the characters whose code or cut is most likely wrong: a shape unlike\n"
    "          its code's samples or like another code's, an unusual stroke count or size\n"
    "  duplicates names the files, pages and characters found twice, copied whole or shifted,\n"
    "          and with --across what crosses splits and the writers in two splits\n"
    "          (exit 0 none, 1 found)\n"
    "  split   writer-disjoint train, validation and test lists of the files, with every code\n"
    "          in train where its writers allow\n"
    "  render  pages drawn as the viewer draws them at scale S (default 1.5), or as\n"
    "          thumbnails, into PNG files, or SVG or PDF when OUT ends so; --lines and\n"
    "          --stroke-order draw the window's Show lines and Colour strokes by order over it\n"
    "  export  every page of the files with its strokes, lines and characters, as JSON Lines\n"
    "          or InkML\n"
    "  diff    how two sample files, or two folders file by file, differ page by page:\n"
    "          page numbers, strokes, lines, codes and cuts (exit 0 same, 1 different)\n"
    "  apply   the corrected dataset from a review file's decisions, elsewhere\n"
    "  gallery every sample of one code drawn side by side on a contact sheet (PNG), the\n"
    "          most suspect first\n"
    "qinstool COMMAND --help describes a command and every option of it.\n"
    "Exit status: 0 every file is sound, 1 a page is damaged (every file could be opened),\n"
    "2 a file cannot be opened or the command line is wrong; lint also exits with 1 when it\n"
    "finds something, duplicates when it finds a duplicate, split when a code cannot be put in\n"
    "train.\n";

// The commands that draw, run by qinstool-draw.
constexpr std::array<std::string_view, 3> DrawingCommands{"render", "export", "gallery"};

} // namespace

// Dispatches on the first argument alone and returns the chosen command's result as the exit
// status. Names are compared whole and case-sensitively, so the order of the tests does not matter
// and options cannot precede the command: "qinstool -q check" takes "-q" as the command and ends
// with 2.
int main(int argc, char** argv) {
    // Has to come before any input or output, since a later call has implementation-defined
    // effect. From here on, C stdio and the C++ streams are buffered separately, so mixing printf
    // with std::cout could put text out of order.
    std::ios::sync_with_stdio(false);
    // Skips argv[0], the program name. For "qinstool render a.qins -o out", args holds "render",
    // "a.qins", "-o" and "out".
    const std::vector<std::string> args(argv + 1, argv + argc);
    // This test guards args[0] and args.begin() + 1 below, both of which need at least one
    // element.
    if (args.empty()) {
        std::cerr << Usage;
        return 2;
    }
    // A reference is enough because args is const and lives until main returns.
    const std::string& command = args[0];
    // The arguments without the command name; empty when the command stands alone, which is left
    // to each command to judge.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Matches only in first place: "qinstool info --help" reaches RunInfoCommand with "--help" in
    // rest. Anything after a leading --help is ignored.
    if (command == "--help" || command == "-h") {
        std::cout << Usage << Commands;
        // Asked after the text has been sent, so that the status reflects the output: 2 if it is
        // reported as not written.
        return qins::StandardOutputWritten() ? 0 : 2;
    }
    if (command == "--version") {
        std::cout << "qinstool " << qins::ProgramVersion << '\n';
        return qins::StandardOutputWritten() ? 0 : 2;
    }
    if (command == "info")
        return qins::RunInfoCommand(rest);
    if (command == "check")
        return qins::RunCheckCommand(rest);
    if (command == "apply")
        return qins::RunApplyCommand(rest);
    if (command == "diff")
        return qins::RunDiffCommand(rest);
    if (command == "stats")
        return qins::RunStatsCommand(rest);
    if (command == "lint")
        return qins::RunLintCommand(rest);
    if (command == "suspects")
        return qins::RunSuspectsCommand(rest);
    if (command == "duplicates")
        return qins::RunDuplicatesCommand(rest);
    if (command == "split")
        return qins::RunSplitCommand(rest);
    // Unlike the commands above, these receive the original argv and the whole of args, command
    // name included, because another program runs them. A name added to DrawingCommands is
    // dispatched here without a new branch, but the array's size must match: a spare element would
    // be an empty view and would match an empty first argument.
    for (const std::string_view drawing : DrawingCommands)
        if (command == drawing)
            return qins::RunDrawingCommand(argv, args);
    // Reached only when no name matched. The message goes to standard error, which keeps
    // redirected output free of it, and the quotes make an empty or space-padded name visible.
    std::cerr << "qinstool: unknown command '" << command << "'\n" << Usage;
    return 2;
}
