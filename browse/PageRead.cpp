/*
 * Reads one page into the store and words its condition for the status bar; ReadPage itself shows
 * nothing, so pages can be passed over silently.
 */
#include "browse/PageRead.h"

#include "display/PageGeometry.h"
#include "sample/PageDamage.h"
#include "sample/SampleReader.h"

namespace qins {

void ReadPage(PageStore& store) {
    ReleasePageLists(store);
    ReadNextPage(store);
    // Comes last because it works on the lines just read.
    ApplyLineSpacing(store);
}

std::string DescribePageStatus(const PageStore& store) {
    std::string status = DescribePageDamage(store.Damage);
    if (SpreadsRepeatsInOneStep(store)) {
        // The separator goes in only when a damage text stands before it.
        if (!status.empty())
            status += "; ";
        status += "a text line lists a stroke more than " + std::to_string(MaxSteppedListings) +
                  " times; its repeated shifts are added in one step";
    }
    return status;
}

void ReadPageAtPosition(PageStore& store, ViewHost& host) {
    ReadPage(store);
    host.ShowPageStatus(DescribePageStatus(store));
}

} // namespace qins
