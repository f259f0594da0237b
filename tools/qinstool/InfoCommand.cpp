/*
 * Prints what sample files hold as counts, without drawing them. The arguments become a list of
 * paths and an optional kind, and the files are opened one after another in a single reused
 * PageStore, which the page loop empties and refills until the reader sets EndOfFile. Counts go to
 * standard output, damage and failures to standard error, and the highest status among the files
 * becomes the exit status.
 */
#include "tools/qinstool/InfoCommand.h"

#include "dataset/engine/PageCounts.h"
#include "sample/FileKind.h"
#include "sample/SampleReader.h"
#include "tools/common/Arguments.h"
#include "tools/common/CommandLine.h"

#include <iostream>
#include <memory>

namespace qins {

const char* const InfoUsage = "usage: qinstool info [--kind qins|qinl] FILE...\n";

const char* const InfoHelp =
    "usage: qinstool info [--kind qins|qinl] FILE...\n"
    "The kind, the header length and the length of each sample file, and one line for each of\n"
    "its pages: the page number stored in it, strokes, points, text lines and characters.\n"
    "  FILE              a sample file; the kind from its extension, QINS when it has none\n"
    "  --kind qins|qinl  read every file as this kind, whatever its extension\n"
    "Damaged pages and files that cannot be opened are named on standard error.\n"
    "Exit status: 0 every page is whole, 1 a page is damaged, 2 a file cannot be opened or\n"
    "the command line is wrong.\n";

namespace {

int InfoOfFile(PageStore& store, const std::string& path, std::optional<std::int32_t> kind) {
    // A kind from --kind wins over the extension. It has to be in the store before the file is
    // opened, and a path without a known extension is read as QINS.
    store.FileKind = kind ? *kind : FileKindFromPath(path).value_or(QINS);
    std::string failure;
    if (!OpenSampleFile(store, path, &failure)) {
        std::cerr << path << ": " << CannotOpenMessage(store.FileKind) << ": " << failure << '\n';
        return 2;
    }
    // The position right after opening is taken as the header length, so it must be printed before
    // the first page read moves it.
    std::cout << path << ": " << KindName(store.FileKind) << ", header "
              << store.SampleFile.GetPosition() << " bytes, " << store.FileLength
              << " bytes in all\n";
    int status = 0;
    while (store.EndOfFile == 0) {
        ReleasePageLists(store);
        // Only counts are shown: the points are passed over, not widened.
        ReadNextPage(store, PointReading::Counted);
        if (store.PageCounter == 0) {
            std::cout << "  no page\n";
            break;
        }
        const dataset::PageCounts counts = dataset::CountsOfPage(store);
        std::cout << "  page " << store.PageCounter << ": number " << store.PageNumber << ", "
                  << counts.Strokes << " strokes, " << counts.Points << " points, " << counts.Lines
                  << " lines, " << counts.Chars << " characters\n";
        // Damage raises the status but does not end the loop: the counts above are of what was
        // kept, and reading goes on until EndOfFile is set.
        if (store.Damage.Fault != ReadFault::None) {
            std::cerr << path << ": page " << store.PageCounter << ", byte " << store.Damage.Offset
                      << ": " << DescribePageDamage(store.Damage) << '\n';
            status = 1;
        }
    }
    return status;
}

} // namespace

int RunInfo(const std::vector<std::string>& files, std::optional<std::int32_t> kind) {
    auto store = std::make_unique<PageStore>();
    int status = 0;
    // Statuses 0, 2 and 1 of three files give 2: a file that fails does not keep the later ones
    // from being shown.
    for (const std::string& path : files)
        status = std::max(status, InfoOfFile(*store, path, kind));
    return status;
}

namespace {

int Info(const std::vector<std::string>& args) {
    tools::ArgumentCursor cursor(args);
    std::optional<std::int32_t> kind;
    std::vector<std::string> files;
    std::string problem;
    while (!cursor.AtEnd()) {
        if (cursor.Flag('h', "help")) {
            std::cout << InfoHelp;
            return StandardOutputWritten() ? 0 : 2;
        }
        if (const auto name = cursor.Value("kind", problem)) {
            if (!problem.empty())
                return UsageError(problem, InfoUsage);
            // The leading dot makes a bare qins look like the path .qins, so the extension lookup
            // serves here too. A value with a dot of its own is refused below, as x.qins would
            // otherwise pass for qins.
            kind = FileKindFromPath("." + *name);
            if (!kind || name->find('.') != std::string::npos)
                return UsageError("--kind takes qins or qinl", InfoUsage);
        } else if (cursor.AtOption()) {
            return UsageError("unknown option " + cursor.OptionAtHand(), InfoUsage);
        } else {
            files.push_back(cursor.Operand());
        }
    }
    if (files.empty())
        return UsageError("info needs at least one file", InfoUsage);
    const int status = RunInfo(files, kind);
    return StandardOutputWritten() ? status : 2;
}

} // namespace

int RunInfoCommand(const std::vector<std::string>& args) {
    return RunCommand([&] { return Info(args); }, std::cerr);
}

} // namespace qins
