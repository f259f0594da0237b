#pragma once

#include "sample/PageStore.h"

#include <cstdint>

namespace qins::dataset {

// How much the page held has, as read (what a damaged page kept).
struct PageCounts {
    std::int64_t Strokes = 0;
    std::int64_t Points = 0;
    std::int64_t Lines = 0;
    std::int64_t Chars = 0; // QINS pages only

    PageCounts& operator+=(const PageCounts& other);
};

PageCounts CountsOfPage(const PageStore& store);

} // namespace qins::dataset
