#pragma once

#include "sample/SampleReader.h"
#include "tests/support/SampleFixture.h"

#include <memory>

namespace qins::testkit {

// A store holding the first page of a file made of the given pages, read as the viewer reads
// it but not yet spread (ApplyLineSpacing is the test's to call).
inline std::unique_ptr<PageStore> ReadFirstPage(const std::vector<fixture::Page>& pages,
                                                std::int32_t kind = QINS) {
    auto store = fixture::StoreWithFile(fixture::Encode({kind, 54, pages}), kind);
    ReleasePageLists(*store);
    ReadNextPage(*store);
    return store;
}

inline std::unique_ptr<PageStore> ReadFirstPage(const fixture::Page& page,
                                                std::int32_t kind = QINS) {
    return ReadFirstPage(std::vector<fixture::Page>{page}, kind);
}

} // namespace qins::testkit
