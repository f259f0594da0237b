#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

#include <string>

namespace qins {

// Opens path as the file browsed, closing the one that was open. On failure the message of
// FileKind, with the path and the reason as its detail, and no file is open. On success the scroll
// extents follow the ViewScale that the open put back, so that the whole page stays in reach.
bool OpenForBrowsing(PageStore& store, ViewHost& host, const std::string& path);

} // namespace qins
