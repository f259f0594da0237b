/*
 * When not current, computes character boxes first, since label cells derive from them.
 */
#include "display/PageGeometryCache.h"

#include "display/PageGeometry.h"

namespace qins {

void PageGeometryCache::Update(PageStore& store) {
    if (Current)
        return;
    ComputeCharBoxes(store);
    ComputeLabelBoxes(store);
    Current = true;
}

} // namespace qins
