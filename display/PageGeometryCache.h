#pragma once

#include "sample/PageStore.h"

namespace qins {

// Keeps the character boxes and label cells of the page held from one drawing pass to the
// next, so that they are computed once per page state rather than at every repaint, expose or
// scroll. It lives beside the store, with the store's owner, who calls Forget whenever the
// page state changes (a page read, a spacing step).
class PageGeometryCache {
public:
    void Forget() { Current = false; }

    // Computes every Box and LabelBoxes in the store, unless they are current.
    void Update(PageStore& store);

private:
    bool Current = false;
};

} // namespace qins
