/*
 * Turns the fault that the page reader noted into one line of text, taking the limits from the
 * store's own constants so that the wording follows its capacities.
 */
#include "sample/PageDamage.h"

#include "sample/PageStore.h"

namespace qins {

std::string DescribePageDamage(const PageDamage& damage) {
    switch (damage.Fault) {
    case ReadFault::None:
        return "";
    case ReadFault::CutShort:
        return "the page record is cut short by the end of the file";
    case ReadFault::ReadError:
        // The reader fills Detail for this fault alone.
        return "the file could not be read: " + damage.Detail;
    case ReadFault::NegativeCount:
        return "a count is negative";
    case ReadFault::TooManyStrokes:
        return "more than " + std::to_string(MaxStrokes) +
               " strokes; the strokes beyond are not shown";
    case ReadFault::TooManyPoints:
        return "more than " + std::to_string(MaxPoints) +
               " points; the strokes beyond are not shown";
    case ReadFault::TooManyLines:
        return "more than " + std::to_string(MaxLines) +
               " text lines; the lines beyond are not shown";
    case ReadFault::TooManyChars:
        return "more than " + std::to_string(MaxCharsPerLine) +
               " characters in a text line; the characters beyond are not shown";
    case ReadFault::BadStrokeIndex:
        return "a stroke index names no stroke of the page";
    // ReadNextPage notes this only when the last page it has room for shows no fault of its own.
    case ReadFault::TooManyPages:
        return "the file holds more than " + std::to_string(MaxPages) +
               " pages; the pages beyond are not read";
    }
    // Every enumerator returns above, so only a value outside the enumeration gets here.
    return "";
}

} // namespace qins
