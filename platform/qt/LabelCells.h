#pragma once

#include "platform/qt/LabelText.h"

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace qins {

// Labels written once as pixels and then copied, for the contexts that draw straight onto an
// image. With an opaque background a label's cell looks the same wherever it lands, so a cell
// kept from an earlier pass is exact. Kept per thread, for all passes, as the platform keeps
// its glyphs; faces above MaxCellHeight are not kept.
class LabelCells {
public:
    static constexpr int MaxCellHeight = 256;

    explicit LabelCells(const LabelFace& face);
    LabelCells(const LabelCells&) = delete;
    LabelCells& operator=(const LabelCells&) = delete;

    // The cell of the code (a null image when it shows nothing); null when the face is not
    // kept.
    const QImage* Find(const unsigned char* bytes, std::int32_t count);

    // Lets go of every cell this thread keeps (they are drawn again as they are needed).
    static void Forget();

private:
    QImage DrawCell(const unsigned char* bytes, std::int32_t count);

    const LabelFace& Face;
    std::unordered_map<std::uint32_t, QImage>* Cells = nullptr;
    // New cells are written here, through one painter for all of them, and copied out.
    QImage Scratch;
    std::optional<QPainter> ScratchPainter;
};

} // namespace qins
