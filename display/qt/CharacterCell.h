#pragma once

#include "display/CharacterInk.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace qins {

// The ink colour of every page: the drawing pass's ink pen.
QColor PageInkColour();

// The character's ink scaled to fit the square area less a margin, its aspect ratio kept,
// centred, upright as on the page; a dot or a bar of ink is drawn at the scale of its longer
// side, never blown up past the area. Antialiased, in the colour.
void DrawCharacterInk(QPainter& painter, const CharacterInk& ink, const QRectF& area,
                      const QColor& colour);

} // namespace qins
