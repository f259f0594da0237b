#include "browse/KeyNavigation.h"

#include "browse/FileOpening.h"
#include "browse/FolderList.h"
#include "browse/OpenCommand.h"
#include "browse/PageRead.h"
#include "browse/PathParts.h"
#include "browse/TitleText.h"
#include "platform/VirtualKeys.h"
#include "sample/SampleReader.h"

namespace qins {

bool OnKeyDown(PageStore& store, ViewHost& host, std::uint32_t virtualKey,
               std::uint32_t /*repeatCount*/, std::uint32_t /*flags*/) {
    if (store.FileOpen == 0)
        return false;
    switch (virtualKey) {
    case VK_UP:
        // Up rereads the page before the one held; the seek clears EndOfFile for it.
        if (!SeekPreviousPage(store))
            return false;
        [[fallthrough]];
    case VK_DOWN:
        if (store.EndOfFile == 1)
            return false;
        ShowNextPage(store, host);
        return true;
    case VK_NEXT:
        // From a file that is not listed, Page Down goes to the first listed file.
        if (static_cast<std::int64_t>(store.CurrentFileIndex) + 1 >= store.FileCount)
            return false;
        ++store.CurrentFileIndex;
        SwitchToListedFile(store, host);
        return true;
    case VK_PRIOR:
        if (store.CurrentFileIndex <= 0)
            return false;
        --store.CurrentFileIndex;
        SwitchToListedFile(store, host);
        return true;
    default:
        return true;
    }
}

void ShowNextPage(PageStore& store, ViewHost& host) {
    ReadPageAtPosition(store, host);
    host.SetTitle(PageStepTitle(store));
    host.Repaint();
}

void SwitchToListedFile(PageStore& store, ViewHost& host) {
    if (!ShowsListedFile(store))
        return;
    store.TitleName = store.FileList[static_cast<std::size_t>(store.CurrentFileIndex)];
    if (OpenForBrowsing(store, host, PathInFolder(store.FileFolder, store.TitleName)))
        ShowFirstPage(store, host, store.TitleName);
}

} // namespace qins
