#pragma once

#include <cstdint>
#include <span>

// The four browsing keys: the Qt key, the virtual-key code the view's key step takes for it,
// and the key's line in Help > Keyboard shortcuts.
struct BrowsingKey {
    int QtKey;
    std::uint32_t VirtualKey;
    const char* Keys;
    const char* Does;
};

std::span<const BrowsingKey> BrowsingKeys();

// The virtual-key code of a Qt key for the view's key step: the four browsing keys by their
// codes, every other key as 0, which the key step passes on.
std::uint32_t VirtualKeyFromQtKey(int qtKey);
