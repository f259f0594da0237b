#pragma once

#include "sample/PageStore.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qins::dataset {

// One way in which a page of the second file differs from the page at the same position of
// the first. Indices are 0-based: Stroke, Char and Line of the first page, NewStroke and
// NewChar of the second; -1 where there is none.
struct PageChange {
    enum class Kind {
        PageNumber,    // Old -> New
        Strokes,       // the stroke count, Old -> New
        StrokeRemoved, // Stroke has no stroke of the same points in the second page
        StrokeAdded,   // NewStroke has none in the first
        StrokeMoved,   // the same points, out of order: Stroke -> NewStroke
        Lines,         // the line count, Old -> New
        LineStrokes,   // Line lists other strokes: Removed (first) and Added (second)
        Chars,         // Line's character count, Old -> New
        CharRemoved,   // Char of Line has no counterpart in the second page
        CharAdded,     // NewChar of Line has none in the first
        Code,          // Char -> NewChar of Line, OldCode -> NewCode
        Cut,           // NewStroke of Line belonged to Char (or none) and now to NewChar (or none)
    };
    Kind What = Kind::PageNumber;
    std::int32_t Line = -1;
    std::int32_t Char = -1;
    std::int32_t NewChar = -1;
    std::int32_t Stroke = -1;
    std::int32_t NewStroke = -1;
    std::int64_t Old = 0;
    std::int64_t New = 0;
    std::array<unsigned char, 3>
        OldCode{}; // two code bytes and a zero byte, as a record holds them
    std::array<unsigned char, 3> NewCode{};
    std::vector<std::int32_t> Removed;
    std::vector<std::int32_t> Added;
};

// The name of a kind of change for scripts: "page-number", "strokes", "stroke-removed",
// "stroke-added", "stroke-moved", "lines", "line-strokes", "chars", "char-removed",
// "char-added", "code", "cut".
std::string_view ChangeName(PageChange::Kind kind);

// How the page held by after differs from the page held by before, both of before's kind.
// Strokes are matched by their points: those in the same order are the same strokes, even when
// strokes were added or removed around them; lines by position; a line's characters by their
// code and strokes, with the characters left between matches paired in order, so that a split,
// a merge or strokes moved to a neighbour show as cuts rather than as every later character
// changed. Nothing when the pages are the same.
std::vector<PageChange> ComparePages(const PageStore& before, const PageStore& after);

} // namespace qins::dataset
