#pragma once

#include "platform/CDC.h"

#include <QColor>

namespace qins {

// A COLORREF (0x00BBGGRR) as an opaque Qt colour.
inline QRgb RgbOfPen(const CPen& pen) {
    return qRgb(static_cast<int>(pen.Colour & 0xFF), static_cast<int>((pen.Colour >> 8) & 0xFF),
                static_cast<int>((pen.Colour >> 16) & 0xFF));
}

// The pen a fresh device context has selected: solid, one unit wide, black.
inline constexpr CPen OwnPen{0x00000000};

} // namespace qins
