#pragma once

#include <span>

namespace qins::res {

// The toolbar IDR_MAINFRAME: its slots in order, ID_SEPARATOR for a gap.
std::span<const int> MainToolbarSlots();

// The image of a command's button: the desktop icon theme's name for it, and the image of our
// own shown where the theme has none.
struct ToolbarImage {
    int Id;
    const char* ThemeName;
    const char* Fallback;
};

// The eight images, one for each button, in the order of the slots.
std::span<const ToolbarImage> MainToolbarImages();

} // namespace qins::res
