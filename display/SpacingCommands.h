#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

namespace qins {

// "Larger" (ID_SPACING_LARGER): while the shift is not applied, applies it and repaints; on a
// QINL page that moves nothing but still repaints. While it is applied: nothing, no repaint.
void OnSpacingLarger(PageStore& store, ViewHost& host);

// "Normal" (ID_SPACING_NORMAL): while the shift is applied, takes it back and repaints.
// Otherwise nothing, no repaint.
void OnSpacingNormal(PageStore& store, ViewHost& host);

} // namespace qins
