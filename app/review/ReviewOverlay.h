#pragma once

#include <QColor>
#include <QPainter>

class ReviewedPage;

inline const QColor RelabelColour(0, 90, 220);    // blue: the code as it will be written
inline const QColor OldCodeColour(140, 140, 140); // grey: the code read, beside it
inline const QColor RecutColour(0, 150, 160);     // teal: a box as it will be written
inline const QColor FlagColour(140, 0, 200);      // purple: a flagged character

// The review's decisions over the page as read: each re-cut character's box as it will be
// written, each flagged character outlined, each relabelled code written in its cell in
// another colour with the code read beside it (a code that does not decode in hex).
void DrawReviewMarks(QPainter& painter, ReviewedPage& reviewed, const QFont& font);
