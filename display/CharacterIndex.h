#pragma once

#include "display/BoxGrid.h"
#include "sample/PageStore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qins {

// A character of the page held: character Char of text line Line.
struct CharRef {
    std::int32_t Line = 0;
    std::int32_t Char = 0;
    friend bool operator==(const CharRef&, const CharRef&) = default;
};

// The characters of a QINS page by where their boxes lie, for finding the one under the
// mouse. Built once per page state from the Box of each character as the drawing pass leaves
// it (after the line spacing); a character without ink has no box to be found by.
class CharacterIndex {
public:
    void Build(const PageStore& store);

    // The character whose box holds (x, y), page units, edges included, each box widened by
    // tolerance; where boxes overlap, the smallest, and of equal ones the first in line order.
    std::optional<CharRef> Find(double x, double y, double tolerance = 0) const;

    // Every character of the page, line after line, with or without ink.
    std::span<const CharRef> InLineOrder() const { return Characters; }
    const CharBox& BoxOf(std::size_t position) const { return Boxes[position]; }

private:
    std::vector<CharRef> Characters;
    std::vector<CharBox> Boxes;
    BoxGrid Grid;
};

} // namespace qins
