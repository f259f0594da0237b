/*
 * Keeps the labels of one- and two-byte codes as small images, so that a repeated label is looked
 * up and not drawn again. The images sit in one store per thread, grouped by font and cell height
 * and shared by that thread's LabelCells objects. On a miss Find has DrawCell write the label,
 * then counts its bytes and keeps it, emptying the store first if the total would pass MaxBytes.
 */
#include "display/qt/LabelCells.h"

#include "display/qt/CodeText.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qins {
namespace {

struct Store {
    std::map<std::pair<QString, int>, std::unordered_map<std::uint32_t, QImage>> Faces;
    std::size_t Bytes = 0;
    // Counted, so that a LabelCells finds its face again after the faces are let go.
    std::uint64_t Clearings = 0;

    void Clear() {
        Faces.clear();
        Bytes = 0;
        ++Clearings;
    }
};

Store& ThisThreadsCells() {
    thread_local Store store;
    return store;
}

} // namespace

LabelCells::LabelCells(const LabelFace& face)
    : Face(face), Kept(face.CellHeight > 0 && face.CellHeight <= MaxCellHeight) {}

void LabelCells::Forget() {
    ThisThreadsCells().Clear();
}

std::size_t LabelCells::KeptBytes() {
    return ThisThreadsCells().Bytes;
}

LabelCells::CellMap& LabelCells::FaceCells() {
    Store& store = ThisThreadsCells();
    // Clear destroys the map that Cells points to, perhaps by way of another object, so the
    // pointer holds only while the count of clearings is the same. Adding other faces does not
    // move it, as std::map keeps its elements in place.
    if (!Cells || CellsClearing != store.Clearings) {
        Cells = &store.Faces[{Face.Font.key(), Face.CellHeight}];
        CellsClearing = store.Clearings;
    }
    return *Cells;
}

const QImage* LabelCells::Find(const unsigned char* bytes, std::int32_t count) {
    if (!Kept || count <= 0 || count > 2)
        return nullptr;
    // The count is part of the key, so 0xB0 alone gives 0x1B000 and 0xB0 0xA1 gives 0x2B0A1.
    const std::uint32_t key = static_cast<std::uint32_t>(count) << 16 |
                              static_cast<std::uint32_t>(bytes[0]) << 8 |
                              (count > 1 ? bytes[1] : 0u);
    const CellMap& cells = FaceCells();
    if (const auto found = cells.find(key); found != cells.end())
        return &found->second;
    QImage cell = DrawCell(bytes, count);
    const auto size = static_cast<std::size_t>(cell.sizeInBytes());
    Store& store = ThisThreadsCells();
    if (store.Bytes + size > MaxBytes)
        store.Clear();
    store.Bytes += size;
    // The map is fetched again because the reference in cells dangles if the store was cleared
    // above.
    return &FaceCells().emplace(key, std::move(cell)).first->second;
}

QImage LabelCells::DrawCell(const unsigned char* bytes, std::int32_t count) {
    const ShapedLabel label = ShapeLabel(Face, CodeLabelText(bytes, count));
    const int width = label.Width;
    if (width <= 0)
        return {};
    if (width > Scratch.width()) {
        // The painter must end before the image under it is replaced.
        ScratchPainter.reset();
        Scratch =
            QImage(std::max(width, 4 * Face.CellHeight), Face.CellHeight, QImage::Format_RGB32);
        ScratchPainter.emplace(&Scratch);
    }
    DrawShapedLabel(*ScratchPainter, Face, QPoint(0, 0), label);
    return Scratch.copy(0, 0, width, Face.CellHeight);
}

} // namespace qins
