#pragma once

#include "display/qt/LabelText.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qins {

// Labels written once as pixels and then copied, for the contexts that draw straight onto an
// image. With an opaque background a label's cell looks the same wherever it lands, so a cell
// kept from an earlier pass is exact. Kept per thread, for all passes and all faces, as the
// platform keeps its glyphs, up to MaxBytes of cell pixels; faces above MaxCellHeight are not
// kept.
class LabelCells {
public:
    static constexpr int MaxCellHeight = 256;
    // When a new cell would take the kept pixels past this, the cells least recently found make
    // room for it.
    static constexpr std::size_t MaxBytes = std::size_t{32} << 20;

    explicit LabelCells(const LabelFace& face);
    LabelCells(const LabelCells&) = delete;
    LabelCells& operator=(const LabelCells&) = delete;

    // The cell of the code (a null image when it shows nothing), valid until the next Find;
    // null when the face is not kept.
    const QImage* Find(const unsigned char* bytes, std::int32_t count);

    // The cell of the code drawn now, not kept (a null image when it shows nothing), with the
    // families of the fonts its glyphs came from added to families.
    QImage DrawCell(const unsigned char* bytes, std::int32_t count,
                    QStringList* families = nullptr);

    // Lets go of every cell this thread keeps (they are drawn again as they are needed).
    static void Forget();
    // The bytes of cell pixels this thread keeps (a cell that shows nothing counts one).
    static std::size_t KeptBytes();

private:
    const LabelFace& Face;
    const bool Kept;
    // The face's number in the thread's cells, the high half of each of its cells' keys.
    std::uint64_t FaceKey = 0;
    // New cells are written here, through one painter for all of them, and copied out.
    QImage Scratch;
    std::optional<QPainter> ScratchPainter;
};

} // namespace qins
