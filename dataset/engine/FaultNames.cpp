/*
 * Maps the reader's faults to fixed strings; the views point at literals, so they stay valid for
 * the whole run.
 */
#include "dataset/engine/FaultNames.h"

namespace qins::dataset {

std::string_view FaultName(ReadFault fault) {
    switch (fault) {
    case ReadFault::None:
        return "";
    case ReadFault::CutShort:
        return "cut-short";
    case ReadFault::ReadError:
        return "read-error";
    case ReadFault::NegativeCount:
        return "negative-count";
    case ReadFault::TooManyStrokes:
        return "too-many-strokes";
    case ReadFault::TooManyPoints:
        return "too-many-points";
    case ReadFault::TooManyLines:
        return "too-many-lines";
    case ReadFault::TooManyChars:
        return "too-many-chars";
    case ReadFault::BadStrokeIndex:
        return "bad-stroke-index";
    case ReadFault::TooManyPages:
        return "too-many-pages";
    }
    // Reached by a value that matches no case, which then reads like no fault. Without a default
    // label, compilers can warn about an enumerator left out.
    return "";
}

} // namespace qins::dataset
