#pragma once

#include "display/LinePixels.h"

#include <QPainter>
#include <QPoint>
#include <optional>

namespace qins {

// The translation of a painter that draws device units straight onto pixels: a raster paint
// engine, a translation by whole pixels and nothing else, a device pixel ratio of 1. None for
// printers, PDF and SVG output, print preview and scaled painters: there the drawing context
// draws geometry instead of pixels.
std::optional<QPoint> PixelOffset(const QPainter& painter);

// The translation, in the painter's own units, of a painter that draws onto pixels at a device
// pixel ratio other than 1 (a HiDPI window): a raster paint engine, the ratio's scale and a
// translation by whole units of the painter, nothing else.
std::optional<QPoint> ScaledPixelOffset(const QPainter& painter);

// Whether what the painter draws replaces the pixels under it: full opacity, source over.
bool DrawsOpaque(const QPainter& painter);

// What the painter can reach, in its own coordinates: its device's rectangle mapped back
// through its transform, narrowed by its clip.
PixelClip ReachableArea(const QPainter& painter);

} // namespace qins
