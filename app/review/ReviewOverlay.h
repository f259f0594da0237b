#pragma once

#include <QColor>
#include <QPainter>
#include <cstdint>
#include <vector>

namespace qins {
struct PageStore;
}
namespace qins::dataset {
class ReviewedPage;
}

inline const QColor RelabelColour(0, 90, 220);          // blue: the code as it will be written
inline const QColor OldCodeColour(140, 140, 140);       // grey: the code read, beside it
inline const QColor RecutColour(0, 150, 160);           // teal: a box as it will be written
inline const QColor FlagColour(140, 0, 200);            // purple: a flagged character
inline const QColor StrokeSelectionColour(255, 120, 0); // orange: strokes selected for a re-cut

// The review's decisions over the page as read (shown): each re-cut character's box as it will
// be written, dashed, and nothing else of it (its code is the one read); a new character's code
// in its cell in the re-cut's colour; each flagged character outlined; each relabelled code
// written in its cell in another colour with the code read beside it (a code that does not
// decode in hex); the cell of a character removed (merged or deleted) blanked, so that a
// merged character shows one label.
void DrawReviewMarks(QPainter& painter, qins::dataset::ReviewedPage& reviewed,
                     const qins::PageStore& shown, const QFont& font);

// The strokes selected for a re-cut, outlined on the page shown.
void DrawStrokeSelection(QPainter& painter, const qins::PageStore& shown,
                         const std::vector<std::int32_t>& strokes);
