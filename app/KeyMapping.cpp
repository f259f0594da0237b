/*
 * Switches on the bare key value alone, so a key combined with modifier bits gives 0 as well.
 */
#include "app/KeyMapping.h"

#include "platform/VirtualKeys.h"

#include <Qt>

std::uint32_t VirtualKeyFromQtKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_PageUp:
        return qins::VK_PRIOR;
    case Qt::Key_PageDown:
        return qins::VK_NEXT;
    case Qt::Key_Up:
        return qins::VK_UP;
    case Qt::Key_Down:
        return qins::VK_DOWN;
    default:
        return 0;
    }
}
