#pragma once

#include <cstdint>

// The virtual-key code of a Qt key for the view's key step: the four browsing keys by their
// codes, every other key as 0, which the key step passes on.
std::uint32_t VirtualKeyFromQtKey(int qtKey);
