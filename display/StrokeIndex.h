#pragma once

#include "display/BoxGrid.h"
#include "sample/PageStore.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qins {

// The strokes of the page held by where their ink lies, for finding the one under the mouse.
// Built once per page state from the points as they are (after the line spacing); a stroke
// of fewer than two points draws nothing and is not found.
class StrokeIndex {
public:
    void Build(PageStore& store);

    // The stroke whose ink passes nearest to (x, y), page units, if one passes within
    // tolerance; of equally near ones the first.
    std::optional<std::int32_t> Find(PageStore& store, double x, double y, double tolerance) const;

private:
    std::vector<CharBox> Boxes;
    BoxGrid Grid;
};

} // namespace qins
