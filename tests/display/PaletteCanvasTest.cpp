#include "display/PaletteCanvas.h"

#include "display/PageRenderer.h"

#include <gtest/gtest.h>
#include <map>

namespace qins {
namespace {

// Every grey level has a palette entry within one level of it, and the pass's pens their own.
TEST(CanvasPaletteTest, HoldsEveryGreyWithinOneLevelAndThePassColours) {
    const auto& palette = CanvasPalette();
    for (int level = 0; level < 256; ++level) {
        const std::uint32_t colour = palette[CanvasGrey(static_cast<std::uint8_t>(level))];
        const int red = static_cast<int>(colour >> 16),
                  green = static_cast<int>(colour >> 8 & 0xff),
                  blue = static_cast<int>(colour & 0xff);
        EXPECT_EQ(red, green);
        EXPECT_EQ(green, blue);
        EXPECT_LE(std::abs(red - level), 1) << level;
    }
    EXPECT_EQ(palette[CanvasWhite], 0xffffffu);
    EXPECT_EQ(palette[CanvasBlack], 0u);
    for (const auto& [pen, colour] : std::map<std::uint32_t, std::uint32_t>{
             {InkPen.Colour, 0x0000ffu}, {0x00000000u, 0u}, {0x0000ff00u, 0x00ff00u}}) {
        std::uint8_t index = 0;
        ASSERT_TRUE(CanvasColourOfPen(CPen{pen}, index));
        EXPECT_EQ(palette[index], colour);
    }
    std::uint8_t index = 0;
    EXPECT_FALSE(CanvasColourOfPen(CPen{0x000000ffu}, index)); // red: not on the canvas
    EXPECT_FALSE(CanvasColourOfPen(CPen{0x00010101u}, index)); // a grey it merges
}

// Cells of a stated width, a column of index 7 then 8, 9... per row; unknown codes are missing.
class FixedCells final : public CanvasCellSource {
public:
    bool Find(const std::string&, std::int32_t cellHeight, const unsigned char* bytes, std::int32_t,
              CanvasCell& cell) override {
        if (bytes[0] == 'X')
            return false;
        Pixels.assign(static_cast<std::size_t>(3 * cellHeight), 0);
        for (std::size_t k = 0; k < Pixels.size(); ++k)
            Pixels[k] = static_cast<std::uint8_t>(7 + k);
        cell = {Pixels.data(), 3, cellHeight};
        ++Asked;
        return true;
    }
    std::vector<std::uint8_t> Pixels;
    int Asked = 0;
};

// A cell copied over the canvas's edges keeps only what falls on it, at its place.
TEST(PaletteCDCTest, CopiesCellsClippedToTheCanvas) {
    PaletteCanvas canvas;
    ASSERT_TRUE(canvas.White(4, 3));
    FixedCells cells;
    PaletteCDC dc(canvas, cells);
    const CFont font{2, "Arial"};
    dc.SelectObject(&font);
    const unsigned char code[1] = {'A'};
    dc.TextOut(-1, 2, code, 1); // its top row on the last row, its first column off the left
    dc.TextOut(3, -1, code, 1); // its bottom row on the first row, two columns off the right
    EXPECT_TRUE(dc.Complete());
    const std::vector<std::uint8_t> expected{CanvasWhite, CanvasWhite, CanvasWhite, 10,          //
                                             CanvasWhite, CanvasWhite, CanvasWhite, CanvasWhite, //
                                             8,           9,           CanvasWhite, CanvasWhite};
    EXPECT_EQ(std::vector<std::uint8_t>(canvas.Pixels.begin(), canvas.Pixels.begin() + 12),
              expected);
}

struct IncompleteCase {
    const char* name;
    std::uint32_t pen;
    std::int32_t fontHeight; // 0: no font
    unsigned char first;
};

void PrintTo(const IncompleteCase& c, std::ostream* out) {
    *out << c.name;
}

class PaletteIncompleteTest : public ::testing::TestWithParam<IncompleteCase> {};

// What the canvas cannot hold exactly is said, never drawn approximately.
TEST_P(PaletteIncompleteTest, SaysThePageIsNotDrawn) {
    const IncompleteCase& c = GetParam();
    PaletteCanvas canvas;
    ASSERT_TRUE(canvas.White(50, 50));
    FixedCells cells;
    PaletteCDC dc(canvas, cells);
    const CPen pen{c.pen};
    dc.SelectObject(&pen);
    const CFont font{c.fontHeight, "Arial"};
    if (c.fontHeight > 0)
        dc.SelectObject(&font);
    const unsigned char code[2] = {c.first, 0xA1};
    dc.TextOut(5, 5, code, 2);
    EXPECT_FALSE(dc.Complete());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteIncompleteTest,
    ::testing::Values(IncompleteCase{"PenOfAnotherColour", 0x000000ffu, 10, 0xB0},
                      IncompleteCase{"CellNotKnown", 0, 10, 'X'},
                      IncompleteCase{"FaceTooHighToKeep", 0, PaletteCDC::MaxCellHeight + 1, 0xB0},
                      IncompleteCase{"NoFont", 0, 0, 0xB0}));

// The probe draws nothing and asks only for the labels that would show.
TEST(PaletteCDCTest, AProbeDrawsNothingAndAsksForTheLabelsThatShow) {
    FixedCells cells;
    PaletteCDC probe(40, 40, cells);
    const CFont font{10, "Arial"};
    probe.SelectObject(&font);
    const unsigned char code[2] = {0xB0, 0xA1};
    probe.MoveTo(0, 0);
    probe.LineTo(30, 30);
    probe.TextOut(5, 5, code, 2);
    probe.TextOut(-41, 5, code, 2); // wholly left of the canvas, even two cells wide
    probe.TextOut(5, 40, code, 2);  // below it
    EXPECT_TRUE(probe.Complete());
    EXPECT_EQ(cells.Asked, 1);
    const unsigned char unknown[2] = {'X', 0};
    probe.TextOut(-100, -100, unknown, 2); // a far label of an unknown cell is never asked for
    EXPECT_TRUE(probe.Complete());
    probe.TextOut(1, 1, unknown, 2);
    EXPECT_FALSE(probe.Complete());
}

} // namespace
} // namespace qins
