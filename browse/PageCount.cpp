/*
 * Counts a file's pages by opening it in the given store and reading on until EndOfFile is set,
 * stop answers true or a read adds no page.
 */
#include "browse/PageCount.h"

#include "sample/SampleReader.h"

namespace qins {

std::optional<std::int32_t> CountPages(PageStore& store, const std::string& path, std::int32_t kind,
                                       const std::function<bool()>& stop) {
    store.FileKind = kind;
    if (!OpenSampleFile(store, path))
        return std::nullopt;
    while (store.EndOfFile == 0) {
        if (stop())
            return std::nullopt;
        const std::int32_t before = store.PageCounter;
        ReleasePageLists(store);
        ReadNextPage(store);
        // EndOfFile can still be 0 after a read that adds no page, so without this the loop might
        // not end.
        if (store.PageCounter == before)
            break;
    }
    return store.PageCounter;
}

} // namespace qins
