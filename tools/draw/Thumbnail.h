#pragma once

#include "sample/PageStore.h"
#include "tools/draw/PageFile.h"

#include <string>

namespace qins {

// The page drawn at scale 1.5 (ink, boxes and codes, and the overlays asked for), scaled so that
// the box of all it drew fits within width x height less 4 pixels on each side, as large as it can,
// centred on a white image of exactly width x height, and written as a PNG. Why it cannot be
// written, or an empty text.
std::string WriteThumbnail(PageStore& store, std::int32_t width, std::int32_t height,
                           const std::string& path, const PageOverlays& overlays,
                           PageCanvas& canvas);

} // namespace qins
