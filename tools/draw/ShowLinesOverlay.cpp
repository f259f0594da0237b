/*
 * Draws the lines overlay and then the fault marks over it, both from one set of stroke listings
 * built from the store.
 */
#include "tools/draw/ShowLinesOverlay.h"

#include "dataset/suspects/LintMarks.h"
#include "display/StrokeListings.h"
#include "display/qt/PageOverlays.h"

namespace qins {

void DrawShowLinesOverlay(QPainter& painter, PageStore& store) {
    StrokeListings listings;
    listings.Build(store);
    DrawLinesOverlay(painter, store, listings);
    DrawFaultMarks(painter, store, listings, dataset::LintMarksOfPage(store));
}

} // namespace qins
