#pragma once

#include <cstdint>

namespace qins {

// The virtual-key codes of the browsing keys, as the key step receives them.
inline constexpr std::uint32_t VK_PRIOR = 0x21; // Page Up
inline constexpr std::uint32_t VK_NEXT = 0x22;  // Page Down
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_DOWN = 0x28;

} // namespace qins
