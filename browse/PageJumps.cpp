#include "browse/PageJumps.h"

#include "browse/KeyNavigation.h"
#include "browse/PageRead.h"
#include "sample/SampleReader.h"

namespace qins {

bool GoToPage(PageStore& store, ViewHost& host, std::int32_t page) {
    if (store.FileOpen == 0 || page < 1 || page == store.PageCounter)
        return false;
    if (page < store.PageCounter) {
        // Where page `page` began is known: the seek back from page + 1 lands there.
        const std::int32_t held = store.PageCounter;
        store.PageCounter = page + 1;
        if (!SeekPreviousPage(store)) {
            store.PageCounter = held;
            return false;
        }
        ShowNextPage(store, host);
        return true;
    }
    if (store.EndOfFile == 1)
        return false;
    // Forward to the page before it without showing the pages passed, then as Down.
    while (store.EndOfFile == 0 && store.PageCounter < page - 1) {
        const std::int32_t before = store.PageCounter;
        ReadPage(store);
        if (store.PageCounter == before)
            break;
    }
    if (store.EndOfFile == 0)
        ShowNextPage(store, host);
    else
        ShowPageHeld(store, host);
    return true;
}

} // namespace qins
