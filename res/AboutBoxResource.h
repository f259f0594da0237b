#pragma once

#include <span>

namespace qins::res {

// The About box IDD_ABOUTBOX, in dialog units (a quarter of the font's average character
// width across, an eighth of its height down).
enum class ControlKind { Icon, Text, DefaultButton };

struct DialogControl {
    ControlKind Kind;
    int Id;
    int X;
    int Y;
    int Width;
    int Height;
    const char* Text;
};

struct DialogTemplate {
    int Width;
    int Height;
    const char* Caption;
    int FontPoints;
    std::span<const DialogControl> Controls;
};

const DialogTemplate& AboutBox();

} // namespace qins::res
