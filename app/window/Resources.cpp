/*
 * Registers the built-in pictures on the first call; later calls do nothing.
 */
#include "app/window/Resources.h"

#include <QtGlobal>

void LoadResources() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(qinsview);
        return true;
    }();
    Q_UNUSED(loaded);
}
