/*
 * Rebuilds a sample file from what the reader keeps of it: pages are read one at a time into a
 * store, appended to a buffer by the writer, and joined to a rewritten header at the end.
 */
#include "tests/support/RoundTrip.h"

#include "platform/MemoryFileSource.h"
#include "sample/SampleReader.h"
#include "sample/SampleWriter.h"

#include <algorithm>
#include <memory>

namespace qins::fixture {

std::optional<std::vector<unsigned char>> RewrittenFile(const std::vector<unsigned char>& bytes,
                                                        std::int32_t kind) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = kind;
    if (!OpenSampleFile(*store, std::make_unique<MemoryFileSource>(bytes)))
        return std::nullopt;
    std::vector<unsigned char> pages;
    while (store->EndOfFile == 0) {
        ReleasePageLists(*store);
        ReadNextPage(*store);
        if (store->Damage.Fault != ReadFault::None)
            return std::nullopt;
        // A file with no page ends here; the table lookup below would otherwise ask for the entry
        // before the first.
        if (store->PageCounter == 0)
            break;
        const std::uint64_t offset =
            store->PageOffsetTable[static_cast<std::size_t>(store->PageCounter - 1)];
        PageLead lead{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), lead.size(), lead.begin());
        AppendPageRecord(*store, lead, pages);
    }
    // The first page record starts where the header ends, so its offset is the header's length;
    // without pages the whole file is header.
    const std::uint64_t headerLength =
        store->PageCounter > 0 ? store->PageOffsetTable[0] : store->FileLength;
    std::vector<unsigned char> file;
    AppendSampleHeader(store->SampleHeader, static_cast<std::int32_t>(headerLength), file);
    file.insert(file.end(), pages.begin(), pages.end());
    ReleasePageLists(*store);
    return file;
}

} // namespace qins::fixture
