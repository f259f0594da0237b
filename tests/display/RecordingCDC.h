#pragma once

#include "platform/CDC.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qins::testkit {

// A drawing context that keeps every call in order, as text ("pen 0000ff00", "move 38 45",
// "line 68 45", "font 24 Arial", "text 44 81 b0a1", "pen own"), so that a test can compare a
// pass call by call; and the segments on their own, for counting and for the benchmarks.
class RecordingCDC final : public CDC {
public:
    struct Segment {
        std::int32_t x0, y0, x1, y1;
    };

    const CPen* SelectObject(const CPen* pen) override {
        Calls.push_back(pen ? "pen " + Hex(pen->Colour, 8) : "pen own");
        const CPen* replaced = Pen;
        Pen = pen;
        return replaced;
    }
    const CFont* SelectObject(const CFont* font) override {
        Calls.push_back(font ? "font " + std::to_string(font->Height) + " " + font->FaceName
                             : "font own");
        const CFont* replaced = Font;
        Font = font;
        return replaced;
    }
    void MoveTo(std::int32_t x, std::int32_t y) override {
        Record("move", x, y);
        CurrentX = x;
        CurrentY = y;
    }
    void LineTo(std::int32_t x, std::int32_t y) override {
        Record("line", x, y);
        Segments.push_back({CurrentX, CurrentY, x, y});
        CurrentX = x;
        CurrentY = y;
    }
    void TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                 std::int32_t count) override {
        std::string bytes;
        for (std::int32_t i = 0; i < count; ++i)
            bytes += Hex(text[i], 2);
        Texts.push_back(bytes);
        Calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + bytes);
    }

    // False: moves and lines are not kept as text (a capacity page makes a million of them);
    // their segments still are.
    bool KeepCalls = true;
    std::vector<std::string> Calls;
    std::vector<Segment> Segments;
    std::vector<std::string> Texts;
    const CPen* Pen = nullptr;   // the one selected; null for the context's own
    const CFont* Font = nullptr; // the one selected; null for the context's own

private:
    static std::string Hex(unsigned value, int digits) {
        char out[9];
        std::snprintf(out, sizeof out, "%0*x", digits, value);
        return out;
    }
    void Record(const char* what, std::int32_t x, std::int32_t y) {
        if (KeepCalls)
            Calls.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
    }

    std::int32_t CurrentX = 0;
    std::int32_t CurrentY = 0;
};

} // namespace qins::testkit
