#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

#include <cstdint>
#include <limits>

namespace qins {

// Shows page `page` of the open file, with the title that Up and Down give on it. A page that
// has been read before is read again from where it began; a later one is reached by reading
// forward, which stops where the reader stops (the end of the file, or a damaged record), so
// a page beyond the last shows the last. Nothing happens, and false is returned, while no file
// is open, for a page below 1, for the page held, and forward from the last page.
bool GoToPage(PageStore& store, ViewHost& host, std::int32_t page);

// Home and End: the first page and the last one that the reader reaches.
inline bool GoToFirstPage(PageStore& store, ViewHost& host) {
    return GoToPage(store, host, 1);
}
inline bool GoToLastPage(PageStore& store, ViewHost& host) {
    return GoToPage(store, host, std::numeric_limits<std::int32_t>::max());
}

} // namespace qins
