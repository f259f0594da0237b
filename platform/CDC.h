#pragma once

#include <cstdint>
#include <string>

namespace qins {

// A pen: solid, one device unit wide, its colour as 0x00BBGGRR.
struct CPen {
    std::uint32_t Colour;
};

// A font as the drawing pass asks for it: its cell height in device units and its face.
struct CFont {
    std::int32_t Height;
    std::string FaceName;
};

// The drawing context the drawing pass draws through: integer device units, y growing
// downward. Implemented on a QPainter for the window, printing and images, and by a
// recording context in tests.
class CDC {
public:
    virtual ~CDC() = default;

    // Select a pen or a font; returns the one it replaces (null for the context's own).
    virtual const CPen* SelectObject(const CPen* pen) = 0;
    virtual const CFont* SelectObject(const CFont* font) = 0;

    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    // Draws from the current position up to, not including, (x, y), which becomes current.
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    // Writes count bytes of text with its top-left corner at (x, y).
    virtual void TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                         std::int32_t count) = 0;
};

} // namespace qins
