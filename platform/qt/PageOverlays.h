#pragma once

#include "display/CharacterIndex.h"
#include "sample/PageStore.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <cstdint>

namespace qins {

// What is drawn over the page to inspect it, in the window and in qinstool render. Each runs
// after the page drawing, in the painter's coordinates as the drawing had them, and places
// itself from the origin and scale that the drawing pass left in the store.

inline const QColor HoverColour(255, 140, 0);  // orange
inline const QColor SelectColour(220, 0, 150); // magenta

// The device rectangle a box is drawn over, its outline included; empty for a box without ink.
QRect DeviceRectOfBox(const PageStore& store, const CharBox& box);

// The character outlined and its own strokes drawn three units thick, in the colour.
void DrawCharacterHighlight(QPainter& painter, PageStore& store, CharRef character,
                            const QColor& colour);

// One stroke drawn three units thick, in the colour; the rectangle it covers.
void DrawStrokeHighlight(QPainter& painter, PageStore& store, std::int32_t stroke,
                         const QColor& colour);
QRect DeviceRectOfStroke(PageStore& store, std::int32_t stroke);

} // namespace qins
