#pragma once

#include "display/CharacterIndex.h"
#include "display/FaultMark.h"
#include "display/StrokeListings.h"
#include "platform/CDC.h"
#include "sample/PageStore.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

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

// The colour "Show lines" draws line l's strokes in: two colours by turns. Orphans in red.
QColor LineColour(std::int32_t line);
inline const QColor OrphanColour(230, 0, 0);

// "Show lines": every stroke over its ink in the colour of the first line that lists it, red
// when no line lists it, and each line's index at the left of its ink.
void DrawLinesOverlay(QPainter& painter, PageStore& store, const StrokeListings& listings);
// What the line indices cover, in device units, drawn from a painter with the font base.
QRect LinesOverlayBounds(const PageStore& store, const StrokeListings& listings, const QFont& base);

inline const QColor FaultColour(230, 0, 0);

// Where a fault is drawn: round the stroke's ink, the character's box or the line's ink; empty
// when what it concerns has no ink.
QRect DeviceRectOfFault(PageStore& store, const StrokeListings& listings, const FaultMark& fault);

// With "Show lines", every fault outlined in red, dashed: a stroke over its ink, a character
// round its box, a line round the ink it lists (a line with no characters so).
void DrawFaultMarks(QPainter& painter, PageStore& store, const StrokeListings& listings,
                    std::span<const FaultMark> faults);

// "Colour strokes by order": every stroke over its ink in a colour running from blue for the
// first stroke through teal and orange to red for the last, once for each character on a QINS
// page and once for each text line on a QINL page (StrokeOrderPlaces).
void DrawStrokeOrderOverlay(QPainter& painter, PageStore& store);
// The ramp's colour at a place from 0 to 1; every colour of it reads on white.
QColor StrokeOrderColour(double place);
// The pen of each stroke in use, as the overlay draws it (the replay follows it).
std::vector<CPen> StrokeOrderPens(const PageStore& store);

} // namespace qins
