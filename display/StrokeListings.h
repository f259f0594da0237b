#pragma once

#include "display/CharacterIndex.h"
#include "sample/PageStore.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qins {

// Which text lines and which characters list each stroke of the page held, each named once
// however often it lists the stroke, and the box of each line's ink. A stroke that no line
// lists is an orphan: a labelling fault worth seeing. Built once per page state.
class StrokeListings {
public:
    void Build(PageStore& store);

    std::int32_t StrokeCount() const { return static_cast<std::int32_t>(LineStarts.size()) - 1; }
    std::span<const std::int32_t> LinesOf(std::int32_t stroke) const;
    std::span<const CharRef> CharsOf(std::int32_t stroke) const;
    bool IsOrphan(std::int32_t stroke) const { return LinesOf(stroke).empty(); }
    // The box round the ink of the strokes line lists (Left > Right when they hold none).
    const CharBox& LineBox(std::int32_t line) const {
        return LineBoxes[static_cast<std::size_t>(line)];
    }
    std::int32_t LineCount() const { return static_cast<std::int32_t>(LineBoxes.size()); }

private:
    std::vector<std::int32_t> LineStarts{0}; // per stroke, into LineEntries
    std::vector<std::int32_t> LineEntries;
    std::vector<std::int32_t> CharStarts{0}; // per stroke, into CharEntries
    std::vector<CharRef> CharEntries;
    std::vector<CharBox> LineBoxes;
};

} // namespace qins
