#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qins {

// qinstool info: for each file its kind, header and one line per page, read page by page with
// the viewer's own reader. Returns 0 when every page is whole, 1 when a page is damaged, 2 when
// a file cannot be opened.
int RunInfo(const std::vector<std::string>& files, std::optional<std::int32_t> kind);

} // namespace qins
