#include "browse/FileOpening.h"

#include "display/Zoom.h"
#include "sample/FileKind.h"
#include "sample/SampleReader.h"

namespace qins {

bool OpenForBrowsing(PageStore& store, ViewHost& host, const std::string& path) {
    std::string reason;
    if (!OpenSampleFile(store, path, &reason)) {
        // No page is shown any more, so nothing is wrong with one.
        host.ShowPageStatus("");
        host.ShowMessage(CannotOpenMessage(store.FileKind), path + ": " + reason);
        return false;
    }
    const ScrollSizes extents = ScrollExtents(store.ViewScale);
    host.SetScrollSizes(extents.Width, extents.Height);
    return true;
}

} // namespace qins
