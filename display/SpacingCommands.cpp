/*
 * Moves or restores the lines' ink when SpacingApplied allows it, then repaints, so the redraw
 * sees the new points.
 */
#include "display/SpacingCommands.h"

#include "display/PageGeometry.h"

namespace qins {

void OnSpacingLarger(PageStore& store, ViewHost& host) {
    if (store.SpacingApplied == 1)
        return;
    ApplyLineSpacing(store);
    host.Repaint();
}

void OnSpacingNormal(PageStore& store, ViewHost& host) {
    if (store.SpacingApplied == 0)
        return;
    RevertLineSpacing(store);
    host.Repaint();
}

} // namespace qins
