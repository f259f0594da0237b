#include "sample/PageDamage.h"

namespace qins {

std::string DescribePageDamage(const PageDamage& damage) {
    switch (damage.Fault) {
    case ReadFault::None:
        return "";
    case ReadFault::CutShort:
        return "the page record is cut short by the end of the file";
    case ReadFault::ReadError:
        return "the file could not be read: " + damage.Detail;
    case ReadFault::NegativeCount:
        return "a count is negative";
    case ReadFault::TooManyStrokes:
        return "more than 10000 strokes; the strokes beyond are not shown";
    case ReadFault::TooManyPoints:
        return "more than 500000 points; the strokes beyond are not shown";
    case ReadFault::TooManyLines:
        return "more than 100 text lines; the lines beyond are not shown";
    case ReadFault::TooManyChars:
        return "more than 200 characters in a text line; the characters beyond are not shown";
    case ReadFault::BadStrokeIndex:
        return "a stroke index names no stroke of the page";
    case ReadFault::TooManyPages:
        return "the file holds more than 10000 pages; the pages beyond are not read";
    }
    return "";
}

} // namespace qins
