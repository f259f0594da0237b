#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace qins {

// The Open command: runs the open dialog and opens the chosen path. Cancel changes nothing.
// Returns the path that was opened and shown; nothing after Cancel or a failed open.
std::optional<std::string> OnFileOpen(PageStore& store, ViewHost& host);

// Everything of the Open command after its dialog, for every way a path is chosen (the dialog,
// the command line, the recent-file list): the extension picks FileKind when it names one, the
// file's folder is listed and kept, the file is located in the list by its own name, opened,
// and shown at its first page. True when the file opened and its first page was shown; on
// failure the kind's message has been shown and no file is open.
bool OpenChosenPath(PageStore& store, ViewHost& host, const std::string& path);

// Reads the first page of the file just opened and shows it, with fileName (the listed entry,
// or the chosen file's own name when it is not listed) at the head of the title.
void ShowFirstPage(PageStore& store, ViewHost& host, std::string_view fileName);

} // namespace qins
