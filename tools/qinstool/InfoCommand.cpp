#include "tools/qinstool/InfoCommand.h"

#include "sample/FileKind.h"
#include "sample/SampleReader.h"

#include <iostream>
#include <memory>

namespace qins {
namespace {

std::int64_t PointsOfPage(const PageStore& store) {
    std::int64_t points = 0;
    for (std::int32_t i = 0; i < store.StrokeCount; ++i)
        points += store.StrokePointCounts[static_cast<std::size_t>(i)];
    return points;
}

std::int64_t CharsOfPage(const PageStore& store) {
    std::int64_t chars = 0;
    if (store.FileKind == QINS)
        for (std::int32_t l = 0; l < store.LineCount; ++l)
            chars += store.TextLines[static_cast<std::size_t>(l)].CharCount;
    return chars;
}

int InfoOfFile(PageStore& store, const std::string& path, std::optional<std::int32_t> kind) {
    store.FileKind = kind ? *kind : FileKindFromPath(path).value_or(QINS);
    std::string failure;
    if (!OpenSampleFile(store, path, &failure)) {
        std::cerr << path << ": " << CannotOpenMessage(store.FileKind) << ": " << failure << '\n';
        return 2;
    }
    std::cout << path << ": " << KindName(store.FileKind) << ", header "
              << store.SampleFile.GetPosition() << " bytes, " << store.FileLength
              << " bytes in all\n";
    int status = 0;
    while (store.EndOfFile == 0) {
        ReleasePageLists(store);
        ReadNextPage(store);
        if (store.PageCounter == 0) {
            std::cout << "  no page\n";
            break;
        }
        std::cout << "  page " << store.PageCounter << ": number " << store.PageNumber << ", "
                  << store.StrokeCount << " strokes, " << PointsOfPage(store) << " points, "
                  << store.LineCount << " lines, " << CharsOfPage(store) << " characters\n";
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
    for (const std::string& path : files)
        status = std::max(status, InfoOfFile(*store, path, kind));
    return status;
}

} // namespace qins
