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

// Whether what the painter draws replaces the pixels under it: full opacity, source over.
bool DrawsOpaque(const QPainter& painter);

// What the painter can reach, in its own coordinates: its device's rectangle mapped back
// through its transform, narrowed by its clip.
PixelClip ReachableArea(const QPainter& painter);

} // namespace qins
