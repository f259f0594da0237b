#pragma once

#include <string_view>

namespace qins::res {

// The text of a string-table entry; empty for an id with no entry. A command's entry holds its
// status-bar prompt, "\n", and its tooltip.
std::string_view LoadString(int id);

} // namespace qins::res
