/*
 * Lists the files of the store's kind in its folder, sorted by name, and looks names up in that
 * list. ListFolderFiles fills FileList from the front and sets FileCount; entries past the count
 * may be left from a longer listing, so the lookups stop there. An index holds only until the next
 * listing.
 */
#include "browse/FolderList.h"

#include "platform/AsciiCase.h"
#include "platform/CFileFind.h"
#include "sample/FileKind.h"

#include <algorithm>

namespace qins {

namespace {
// FileList is shared with earlier listings and never shrinks.
std::int32_t ListedCount(const PageStore& store) {
    return std::clamp<std::int32_t>(store.FileCount, 0,
                                    static_cast<std::int32_t>(store.FileList.size()));
}
} // namespace

// Compares without ASCII case first, then by length, then by exact bytes, so only identical names
// tie and the order does not depend on how the folder was read: "B" follows "a1", and "A1" comes
// before "a1".
bool FileNameLess(const std::string& a, const std::string& b) {
    const auto folded = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return FoldAsciiCase(x) == FoldAsciiCase(y);
    });
    if (folded.first != a.end() && folded.second != b.end())
        return FoldAsciiCase(*folded.first) < FoldAsciiCase(*folded.second);
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

void ListFolderFiles(PageStore& store) {
    std::string pattern = "*";
    pattern += KindSuffix(store.FileKind);
    std::size_t count = 0;
    CFileFind finder;
    if (finder.FindFile(store.FileFolder, pattern)) {
        bool more = true;
        while (more) {
            // The result tells whether another file follows, so the name is taken even when it is
            // false; otherwise the last file would be missed.
            more = finder.FindNextFile();
            if (count < store.FileList.size())
                store.FileList[count] = finder.GetFileName();
            else
                store.FileList.push_back(finder.GetFileName());
            ++count;
        }
    }
    const auto listed = store.FileList.begin() + static_cast<std::ptrdiff_t>(count);
    std::sort(store.FileList.begin(), listed, FileNameLess);
    store.FileCount = static_cast<std::int32_t>(count);
}

// The match is exact, case included, unlike the sort order.
std::int32_t LocateListedFile(const PageStore& store, std::string_view name) {
    const auto first = store.FileList.begin();
    const auto last = first + ListedCount(store);
    const auto found = std::find(first, last, name);
    return found == last ? NotListed : static_cast<std::int32_t>(found - first);
}

bool ShowsListedFile(const PageStore& store) {
    return store.CurrentFileIndex >= 0 && store.CurrentFileIndex < ListedCount(store);
}

} // namespace qins
