#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qins {

extern const char* const InfoUsage;
extern const char* const InfoHelp;

// qinstool info: for each file its kind, header and one line per page, read page by page with
// the viewer's own reader. Returns 0 when every page is whole, 1 when a page is damaged, 2 when
// a file cannot be opened.
int RunInfo(const std::vector<std::string>& files, std::optional<std::int32_t> kind);

// qinstool info with the arguments after "info".
int RunInfoCommand(const std::vector<std::string>& args);

} // namespace qins
