#pragma once

#include <cstdint>
#include <string>

namespace qins {

// What the reader found wrong with a page record. It keeps what is whole, drops the rest, and
// notes the first fault here.
enum class ReadFault {
    None,
    CutShort,       // the record ends before its counts say
    ReadError,      // the file could not be read
    NegativeCount,  // a count below zero, taken as zero
    TooManyStrokes, // strokes beyond the store's 10000 are skipped
    TooManyPoints,  // strokes that do not fit in the store's 500,000 points keep no point
    TooManyLines,   // lines beyond the store's 100 are skipped
    TooManyChars,   // characters beyond a line's 200 are skipped
    BadStrokeIndex, // stroke indices that name no stroke of the page are dropped
    TooManyPages,   // the file goes on after the store's 10000 pages
};

struct PageDamage {
    ReadFault Fault = ReadFault::None;
    std::uint64_t Offset = 0; // file position at which the fault was found
    std::string Detail;       // the system's error text, for read errors
};

// A short English description of a fault, for the status bar and for qinstool.
std::string DescribePageDamage(const PageDamage& damage);

} // namespace qins
