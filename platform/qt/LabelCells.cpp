/*
 * Keeps drawn labels as small images, so that a code is drawn once for a font and cell height and
 * afterwards looked up. The images live in a thread-local store that outlasts any one LabelCells,
 * which only points at the map for its face. Find returns a kept image or has DrawCell make one,
 * emptying the store first when it is full.
 */
#include "platform/qt/LabelCells.h"

#include "platform/qt/CodeText.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qins {
namespace {

// Past this many cells in all, every kept cell is let go.
constexpr std::size_t MaxCells = 16384;

using CellMap = std::unordered_map<std::uint32_t, QImage>;

struct Store {
    std::map<std::pair<QString, int>, CellMap> Faces;
    std::size_t Count = 0;

    // Empties the maps but keeps them in Faces, because live LabelCells objects hold pointers to
    // them.
    void Clear() {
        for (auto& [face, cells] : Faces)
            cells.clear();
        Count = 0;
    }
};

Store& ThisThreadsCells() {
    thread_local Store store;
    return store;
}

} // namespace

// Only a reference to the face is kept, so the face must outlive this object.
LabelCells::LabelCells(const LabelFace& face) : Face(face) {
    if (face.CellHeight > 0 && face.CellHeight <= MaxCellHeight)
        Cells = &ThisThreadsCells().Faces[{face.Font.key(), face.CellHeight}];
}

void LabelCells::Forget() {
    ThisThreadsCells().Clear();
}

const QImage* LabelCells::Find(const unsigned char* bytes, std::int32_t count) {
    if (!Cells || count <= 0 || count > 2)
        return nullptr;
    // The count is part of the key, so the single byte 41 (0x14100) differs from the pair 41 00
    // (0x24100).
    const std::uint32_t key = static_cast<std::uint32_t>(count) << 16 |
                              static_cast<std::uint32_t>(bytes[0]) << 8 |
                              (count > 1 ? bytes[1] : 0u);
    if (const auto found = Cells->find(key); found != Cells->end())
        return &found->second;
    Store& store = ThisThreadsCells();
    // Clearing destroys the images, so a pointer from an earlier Find is good only until a later
    // Find or Forget clears the store.
    if (store.Count >= MaxCells)
        store.Clear();
    ++store.Count;
    return &Cells->emplace(key, DrawCell(bytes, count)).first->second;
}

QImage LabelCells::DrawCell(const unsigned char* bytes, std::int32_t count) {
    const QString text = DecodeCodeBytes(bytes, count);
    const int width = LabelWidth(Face, text);
    if (width <= 0)
        return {};
    if (width > Scratch.width()) {
        // The painter must let go of the old image before that image is replaced.
        ScratchPainter.reset();
        // The spare width saves reallocations: at cell height 16 the first label gets at least 64
        // pixels, which later labels up to that width reuse.
        Scratch =
            QImage(std::max(width, 4 * Face.CellHeight), Face.CellHeight, QImage::Format_RGB32);
        ScratchPainter.emplace(&Scratch);
    }
    DrawLabelText(*ScratchPainter, Face, QPoint(0, 0), text, width);
    return Scratch.copy(0, 0, width, Face.CellHeight);
}

} // namespace qins
