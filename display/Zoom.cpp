/*
 * Changes the view's scale in steps and tells the host the scroll sizes that follow from it. Each
 * handler settles store.ViewScale first, as SetExtents reads it from the store, and the zoom
 * handlers ask for the repaint last.
 */
#include "display/Zoom.h"

#include "display/Saturating.h"

namespace qins {
namespace {

constexpr double PageWidth = 1500.0;
constexpr double PageHeight = 2000.0;
constexpr double ZoomStep = 0.1;

void SetExtents(const PageStore& store, ViewHost& host) {
    const ScrollSizes sizes = ScrollExtents(store.ViewScale);
    host.SetScrollSizes(sizes.Width, sizes.Height);
}

} // namespace

// The height is the larger extent.
bool ExtentsFit(double viewScale) {
    // The bound is 2 to the 31st, so scales below about 1073741.8 fit.
    return viewScale * PageHeight < 2147483648.0;
}

ScrollSizes ScrollExtents(double viewScale) {
    return {TruncToInt32(viewScale * PageWidth), TruncToInt32(viewScale * PageHeight)};
}

void OnInitialUpdate(PageStore& store, ViewHost& host) {
    SetExtents(store, host);
}

void OnZoomIn(PageStore& store, ViewHost& host) {
    const double larger = store.ViewScale + ZoomStep;
    if (ExtentsFit(larger))
        store.ViewScale = larger;
    SetExtents(store, host);
    host.Repaint();
}

void OnZoomOut(PageStore& store, ViewHost& host) {
    if (store.ViewScale > ZoomOutStop)
        store.ViewScale -= ZoomStep;
    SetExtents(store, host);
    host.Repaint();
}

} // namespace qins
