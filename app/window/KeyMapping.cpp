/*
 * Holds one table of browsing keys that serves both the key translation and the help text, so a
 * key added to it reaches both.
 */
#include "app/window/KeyMapping.h"

#include "platform/VirtualKeys.h"

#include <Qt>

namespace {

constexpr BrowsingKey Keys[] = {
    {Qt::Key_Down, qins::VK_DOWN, "Down", "Next page of the file"},
    {Qt::Key_Up, qins::VK_UP, "Up", "Previous page of the file"},
    {Qt::Key_PageDown, qins::VK_NEXT, "Page Down", "Next file of the folder"},
    {Qt::Key_PageUp, qins::VK_PRIOR, "Page Up", "Previous file of the folder"},
};

} // namespace

// The span views a static table, so callers may keep it.
std::span<const BrowsingKey> BrowsingKeys() {
    return Keys;
}

std::uint32_t VirtualKeyFromQtKey(int qtKey) {
    for (const BrowsingKey& key : Keys) {
        if (key.QtKey == qtKey) {
            return key.VirtualKey;
        }
    }
    return 0;
}
