#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qins {

// qinstool render of one page of a QINS or QINL file to a PNG, drawn here, without Qt, when the
// cache holds every label cell the page needs: the same bytes as the companion writes. The
// exit status when it is done (written, or refused or unreadable, said as the companion says
// it); none when the companion is to do it: a cell is missing, or the command asks for what
// only the companion draws (SVG, PDF, overlays, thumbnails, many pages), or is not one it can
// read.
std::optional<int> RenderWithoutQt(const std::vector<std::string>& args);

} // namespace qins
