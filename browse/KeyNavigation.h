#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

#include <cstdint>

namespace qins {

// What the keys keep beyond the store: whether the last file switch failed. No file is open
// then, yet Page Down and Page Up still move on through the list from the file that failed, so
// that one bad file does not stop the browsing of a folder. The window clears it when an Open
// gets past its dialog.
struct KeyBrowsing {
    bool SwitchFailed = false;
};

// The key step: Down shows the next page of the file, Up the previous one (page 1 again on
// page 1), Page Down opens the next listed file and Page Up the previous one. Each key press
// is one step, whatever its repeat count; the flags are not used. Nothing happens while no
// file is open, except Page Down and Page Up after a failed switch. True when the key is to
// go on to the window's default processing: after a step that was carried out (a failed
// switch included) and for every other key; false when the step stopped early (no file open,
// no page before, the end of the file or of the list).
bool OnKeyDown(PageStore& store, ViewHost& host, KeyBrowsing& browsing, std::uint32_t virtualKey,
               std::uint32_t repeatCount, std::uint32_t flags);

// Reads the page at the file position and shows it, TitleName at the head of the title.
void ShowNextPage(PageStore& store, ViewHost& host);

// Shows the page just read as a page step does: its damage in the status bar, the page-step
// title and a repaint.
void ShowPageHeld(PageStore& store, ViewHost& host);

// Opens the listed file at CurrentFileIndex, in the listed folder, and shows its first page;
// TitleName becomes its list entry. On failure the kind's message, and no file is open. True
// when the file opened.
bool SwitchToListedFile(PageStore& store, ViewHost& host);

} // namespace qins
