#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qins {

// Counts the pages of the file at path, read as kind, by reading it forward page by page into
// store (a store of the counter's own, never the window's): the count stops where the reader
// stops, as the End key does. Nothing when the file cannot be opened, or when stop, asked
// before every page, says so.
std::optional<std::int32_t> CountPages(PageStore& store, const std::string& path, std::int32_t kind,
                                       const std::function<bool()>& stop);

} // namespace qins
