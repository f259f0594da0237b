#include "browse/PageRead.h"

#include "display/PageGeometry.h"
#include "sample/PageDamage.h"
#include "sample/SampleReader.h"

namespace qins {

void ReadPage(PageStore& store) {
    ReleasePageLists(store);
    ReadNextPage(store);
    ApplyLineSpacing(store);
}

void ReadPageAtPosition(PageStore& store, ViewHost& host) {
    ReadPage(store);
    host.ShowPageStatus(DescribePageDamage(store.Damage));
}

} // namespace qins
