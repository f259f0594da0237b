/*
 * Turns key presses into steps through the open file's pages or through the files of FileList. A
 * page step reads the record at the file position and then shows it; a file step moves
 * CurrentFileIndex first and then opens the entry found there. SwitchFailed carries the outcome of
 * a file step to the next key press, where it decides whether Page Down and Page Up still work
 * with no file open.
 */
#include "browse/KeyNavigation.h"

#include "browse/FileOpening.h"
#include "browse/FolderList.h"
#include "browse/OpenCommand.h"
#include "browse/PageRead.h"
#include "browse/PathParts.h"
#include "browse/TitleText.h"
#include "platform/VirtualKeys.h"
#include "sample/PageDamage.h"
#include "sample/SampleReader.h"

namespace qins {

namespace {

// Page Down and Page Up: from a file that is not listed, Page Down goes to the first listed
// file.
bool StepThroughList(PageStore& store, ViewHost& host, KeyBrowsing& browsing, bool forward) {
    // With CurrentFileIndex at NotListed (-1) and three files, forward tests 0 >= 3 and moves to
    // index 0, while backward stops at once. The sum is 64-bit so that the largest index cannot
    // overflow.
    if (forward ? static_cast<std::int64_t>(store.CurrentFileIndex) + 1 >= store.FileCount
                : store.CurrentFileIndex <= 0)
        return false;
    store.CurrentFileIndex += forward ? 1 : -1;
    // A switch refused before the open can leave the earlier file open, and that does not count as
    // failed.
    browsing.SwitchFailed = !SwitchToListedFile(store, host) && store.FileOpen == 0;
    return true;
}

} // namespace

bool OnKeyDown(PageStore& store, ViewHost& host, KeyBrowsing& browsing, std::uint32_t virtualKey,
               std::uint32_t /*repeatCount*/, std::uint32_t /*flags*/) {
    if (store.FileOpen == 0) {
        if (!browsing.SwitchFailed || (virtualKey != VK_NEXT && virtualKey != VK_PRIOR))
            return false;
        return StepThroughList(store, host, browsing, virtualKey == VK_NEXT);
    }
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
    case VK_PRIOR:
        return StepThroughList(store, host, browsing, virtualKey == VK_NEXT);
    default:
        return true;
    }
}

void ShowNextPage(PageStore& store, ViewHost& host) {
    ReadPage(store);
    ShowPageHeld(store, host);
}

void ShowPageHeld(PageStore& store, ViewHost& host) {
    host.ShowPageStatus(DescribePageDamage(store.Damage));
    host.SetTitle(PageStepTitle(store));
    host.Repaint();
}

bool SwitchToListedFile(PageStore& store, ViewHost& host) {
    // Tested before the list is indexed: NotListed turned into a size_t would point far beyond its
    // end.
    if (!ShowsListedFile(store))
        return false;
    store.TitleName = store.FileList[static_cast<std::size_t>(store.CurrentFileIndex)];
    if (!OpenForBrowsing(store, host, PathInFolder(store.FileFolder, store.TitleName)))
        return false;
    ShowFirstPage(store, host, store.TitleName);
    return true;
}

} // namespace qins
