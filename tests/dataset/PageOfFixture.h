#pragma once

#include "tests/support/HandwritingCorpus.h"
#include "tests/support/SampleFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace qins::dataset {

// A store holding the page as the reader reads it.
inline std::unique_ptr<PageStore> StoreOf(const fixture::Page& page, std::int32_t kind = QINS) {
    auto store = fixture::StoreWithFile(fixture::Encode({kind, 54, {page}}), kind);
    fixture::ReadNextRecord(*store);
    return store;
}

// A stroke through the corners, a point every few file units.
inline fixture::Stroke Polyline(std::vector<fixture::Point> corners, int step = 10) {
    fixture::Stroke stroke;
    stroke.points.push_back(corners.front());
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const fixture::Point a = corners[i - 1], b = corners[i];
        const int steps = std::max({1, std::abs(b.x - a.x) / step, std::abs(b.y - a.y) / step});
        for (int s = 1; s <= steps; ++s)
            stroke.points.push_back({static_cast<std::int16_t>(a.x + (b.x - a.x) * s / steps),
                                     static_cast<std::int16_t>(a.y + (b.y - a.y) * s / steps)});
    }
    return stroke;
}

// Reads every page of the corpus as the reader does: file, 1-based page position, the store.
inline void
ForEachPage(const fixture::Corpus& corpus,
            const std::function<void(std::size_t, std::int32_t, const PageStore&)>& visit) {
    for (std::size_t f = 0; f < corpus.Files.size(); ++f) {
        const auto store = fixture::StoreWithFile(fixture::Encode(corpus.Files[f]), QINS);
        for (std::size_t p = 0; p < corpus.Files[f].pages.size(); ++p) {
            fixture::ReadNextRecord(*store);
            visit(f, static_cast<std::int32_t>(p + 1), *store);
        }
    }
}

} // namespace qins::dataset
