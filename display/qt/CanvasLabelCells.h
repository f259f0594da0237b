#pragma once

#include "display/LabelCellCache.h"
#include "display/PaletteCanvas.h"
#include "display/qt/LabelCells.h"
#include "display/qt/LabelText.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qins {

// The cells of the palette canvas, for a thread that draws on Qt: those the cache knows as they
// are, the others written as the window's image context writes them (LabelCells), turned into
// the palette's greys and added to the cache with the font files they were drawn from. A cell
// whose pixels are not all grey, or whose fonts cannot be told, is not found: the page is then
// drawn on 32 bits.
class CanvasLabelCells final : public CanvasCellSource {
public:
    explicit CanvasLabelCells(LabelCellCache& cache);
    CanvasLabelCells(const CanvasLabelCells&) = delete;
    CanvasLabelCells& operator=(const CanvasLabelCells&) = delete;

    bool Find(const std::string& face, std::int32_t cellHeight, const unsigned char* bytes,
              std::int32_t count, CanvasCell& cell) override;

private:
    void UseFace(const std::string& face, std::int32_t cellHeight);

    LabelCellCache& Cache;
    std::string FaceName;
    std::int32_t CellHeight = -1;
    std::optional<LabelFace> Face; // LabelCells holds on to it
    std::optional<LabelCells> Cells;
    QString PrimaryFamily; // the family fontconfig gives for the face: its metrics place the text
};

// The file fontconfig gives for the family, as it is now; false when it gives none.
bool FontFileOfFamily(const QString& family, FontFileIdentity& identity);

// A cell's pixels as the palette's greys; false when one of them is not grey.
bool GreyCellOf(const QImage& image, KeptCell& cell);

} // namespace qins
