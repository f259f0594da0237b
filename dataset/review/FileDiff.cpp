/*
 * Compares two sample files page by page and pairs up the files of two folders. CompareFiles opens
 * both, steps them together and gives each pair of pages to ComparePages, so only the current page
 * of each file has to be at hand. The headers are compared after the last page, when the offset of
 * the first page is known. PairByRelativePath works on lists of found files alone and reads none
 * of them.
 */
#include "dataset/review/FileDiff.h"

#include "dataset/engine/FaultNames.h"
#include "sample/SampleReader.h"

#include <cstring>
#include <map>

namespace qins::dataset {
namespace {

// Reads the next page of a file opened in store; false at its end.
bool NextPage(PageStore& store) {
    if (store.EndOfFile != 0)
        return false;
    // The end may show only when a read yields no page, so the answer comes from the counter
    // having moved and not from the flag alone.
    const std::int32_t counter = store.PageCounter;
    ReleasePageLists(store);
    ReadNextPage(store);
    return store.PageCounter > counter;
}

// The header reaches to where the first page starts, or over the whole file when no page was read.
// The answer is therefore right only once reading has been tried.
std::uint64_t HeaderLengthOf(const PageStore& store) {
    return store.PageCounter > 0 ? store.PageOffsetTable[0] : store.FileLength;
}

bool SameHeader(const PageStore& a, std::uint64_t lengthA, const PageStore& b,
                std::uint64_t lengthB) {
    const SampleHeader& x = a.SampleHeader;
    const SampleHeader& y = b.SampleHeader;
    // The lengths must be compared first: the size of the block comparison is taken from lengthA
    // and holds for both sides only when they agree.
    return lengthA == lengthB && std::memcmp(x.HeaderTag, y.HeaderTag, sizeof x.HeaderTag) == 0 &&
           std::memcmp(x.HeaderBlock, y.HeaderBlock,
                       static_cast<std::size_t>(lengthA - MinHeaderLength)) == 0 &&
           std::memcmp(x.TailFieldA, y.TailFieldA, sizeof x.TailFieldA) == 0 &&
           x.TailFieldB == y.TailFieldB &&
           std::memcmp(x.TailFieldC, y.TailFieldC, sizeof x.TailFieldC) == 0;
}

bool Open(PageStore& store, const FoundFile& file, std::int32_t kind, std::string& error) {
    if (!file.Problem.empty()) {
        error = file.Path + ": " + file.Problem;
        return false;
    }
    store.FileKind = kind;
    std::string reason;
    if (OpenSampleFile(store, file.Path, &reason))
        return true;
    error = file.Path + ": " + reason;
    return false;
}

void NoteDamage(const PageStore& store, const char* side, FileComparison& result) {
    if (store.Damage.Fault != ReadFault::None)
        result.Damage.push_back(std::string(side) + " page " + std::to_string(store.PageCounter) +
                                ": " + std::string(FaultName(store.Damage.Fault)));
}

// The path "old/a/b" gives "a/b" both for the folder "old" and for "old/", since leading slashes
// are dropped. A path that does not start with the folder is kept whole but for those slashes.
std::string RelativeTo(const std::string& folder, const std::string& path) {
    std::string relative =
        path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    return relative;
}

} // namespace

FileComparison CompareFiles(Worker& worker, PageStore& second, const FoundFile& before,
                            const FoundFile& after) {
    FileComparison result;
    PageStore& first = worker.Store;
    // If the first file fails to open, the second is not tried, so Error speaks of one file only.
    if (!Open(first, before, before.Kind, result.Error) ||
        !Open(second, after, before.Kind, result.Error))
        return result;
    for (;;) {
        const bool hasBefore = NextPage(first);
        const bool hasAfter = NextPage(second);
        if (!hasBefore && !hasAfter)
            break;
        result.PagesBefore += hasBefore;
        result.PagesAfter += hasAfter;
        worker.Pages += hasBefore;
        if (hasBefore)
            NoteDamage(first, "before", result);
        if (hasAfter)
            NoteDamage(second, "after", result);
        // While both files still have pages the two counts are equal, so PagesBefore is the
        // position in either.
        if (hasBefore && hasAfter)
            if (auto changes = ComparePages(first, second); !changes.empty())
                result.Pages.push_back({result.PagesBefore, std::move(changes)});
    }
    worker.Bytes += first.SampleFile.GetPosition() + second.SampleFile.GetPosition();
    result.HeadersDiffer =
        !SameHeader(first, HeaderLengthOf(first), second, HeaderLengthOf(second));
    return result;
}

std::vector<FilePair> PairByRelativePath(const std::string& beforeFolder,
                                         const std::vector<FoundFile>& before,
                                         const std::string& afterFolder,
                                         const std::vector<FoundFile>& after) {
    // The map joins both sides under one key and also gives the byte order of the result. A path
    // found on one side only leaves the other optional empty.
    std::map<std::string, FilePair> pairs;
    for (const FoundFile& file : before) {
        FilePair& pair = pairs[RelativeTo(beforeFolder, file.Path)];
        pair.Before = file;
    }
    for (const FoundFile& file : after) {
        FilePair& pair = pairs[RelativeTo(afterFolder, file.Path)];
        pair.After = file;
    }
    std::vector<FilePair> ordered;
    ordered.reserve(pairs.size());
    for (auto& [relative, pair] : pairs) {
        pair.Relative = relative;
        ordered.push_back(std::move(pair));
    }
    return ordered;
}

} // namespace qins::dataset
