#include "display/qt/LabelCells.h"

#include "display/qt/DecodedCode.h"

#include <QCache>
#include <QRawFont>
#include <algorithm>
#include <map>
#include <utility>

namespace qins {
namespace {

struct Store {
    // A number for each face met, so that a cell's key is two integers and not a font's name.
    std::map<std::pair<QString, int>, std::uint32_t> Faces;
    // Keyed by face number and code; the cost of a cell is its pixel bytes.
    QCache<std::uint64_t, QImage> Cells{static_cast<qsizetype>(LabelCells::MaxBytes)};
};

Store& ThisThreadsCells() {
    thread_local Store store;
    return store;
}

} // namespace

LabelCells::LabelCells(const LabelFace& face)
    : Face(face), Kept(face.CellHeight > 0 && face.CellHeight <= MaxCellHeight) {
    if (!Kept)
        return;
    auto& faces = ThisThreadsCells().Faces;
    const auto number = static_cast<std::uint32_t>(faces.size());
    FaceKey =
        std::uint64_t{faces.try_emplace({Face.Font.key(), Face.CellHeight}, number).first->second}
        << 32;
}

void LabelCells::Forget() {
    ThisThreadsCells().Cells.clear();
}

std::size_t LabelCells::KeptBytes() {
    return static_cast<std::size_t>(ThisThreadsCells().Cells.totalCost());
}

const QImage* LabelCells::Find(const unsigned char* bytes, std::int32_t count) {
    if (!Kept || count <= 0 || count > 2)
        return nullptr;
    const std::uint64_t key = FaceKey | std::uint64_t{static_cast<std::uint32_t>(count)} << 16 |
                              std::uint64_t{bytes[0]} << 8 | (count > 1 ? bytes[1] : 0u);
    auto& cells = ThisThreadsCells().Cells;
    if (const QImage* found = cells.object(key))
        return found;
    auto* cell = new QImage(DrawCell(bytes, count));
    // A cell larger than all the kept bytes is let go at once, and drawn through the painter.
    if (!cells.insert(key, cell, std::max<qsizetype>(cell->sizeInBytes(), 1)))
        return nullptr;
    return cell;
}

QImage LabelCells::DrawCell(const unsigned char* bytes, std::int32_t count, QStringList* families) {
    const CodeLabel code = CodeLabelOf(bytes, count);
    const LabelFace written = code.InHex ? CondensedToCell(Face, code.Text) : Face;
    const ShapedLabel label = ShapeLabel(written, code.Text);
    if (families)
        for (const QGlyphRun& run : label.Runs)
            if (const QString family = run.rawFont().familyName(); !families->contains(family))
                families->append(family);
    const int width = label.Width;
    if (width <= 0)
        return {};
    if (width > Scratch.width()) {
        ScratchPainter.reset();
        Scratch =
            QImage(std::max(width, 4 * Face.CellHeight), Face.CellHeight, QImage::Format_RGB32);
        ScratchPainter.emplace(&Scratch);
    }
    DrawShapedLabel(*ScratchPainter, written, QPoint(0, 0), label);
    return Scratch.copy(0, 0, width, Face.CellHeight);
}

} // namespace qins
