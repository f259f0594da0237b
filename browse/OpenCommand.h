#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

#include <string>
#include <string_view>

namespace qins {

// The Open command: runs the open dialog and opens the chosen path. Cancel changes nothing.
void OnFileOpen(PageStore& store, ViewHost& host);

// Everything of the Open command after its dialog, for every way a path is chosen (the dialog,
// the command line, the recent-file list): the extension picks FileKind when it names one, the
// file's folder is listed and kept, the file is located in the list by its own name, opened,
// and shown at its first page. True when the file opened and its first page was shown; on
// failure the kind's message has been shown and no file is open.
bool OpenChosenPath(PageStore& store, ViewHost& host, const std::string& path);

// Reads the first page of the file just opened and shows it, with the listed entry at the head
// of the title (TitleName for a file that is not listed).
void ShowFirstPage(PageStore& store, ViewHost& host);
// The same, with fileName at the head of the title.
void ShowFirstPage(PageStore& store, ViewHost& host, std::string_view fileName);

} // namespace qins
