#include "browse/PageRead.h"

#include "display/PageGeometry.h"
#include "sample/PageDamage.h"
#include "sample/SampleReader.h"

namespace qins {

void ReadPageAtPosition(PageStore& store, ViewHost& host) {
    ReleasePageLists(store);
    ReadNextPage(store);
    ApplyLineSpacing(store);
    host.ShowPageStatus(DescribePageDamage(store.Damage));
}

} // namespace qins
