#include "platform/qt/LabelCells.h"

#include "platform/qt/CodeText.h"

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

QImage DrawCell(const LabelFace& face, const unsigned char* bytes, std::int32_t count) {
    const QString text = DecodeCodeBytes(bytes, count);
    const int width = LabelWidth(face, text);
    if (width <= 0)
        return {};
    QImage cell(width, face.CellHeight, QImage::Format_RGB32);
    QPainter painter(&cell);
    DrawLabelText(painter, face, QPoint(0, 0), text, width);
    return cell;
}

} // namespace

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
    const std::uint32_t key = static_cast<std::uint32_t>(count) << 16 |
                              static_cast<std::uint32_t>(bytes[0]) << 8 |
                              (count > 1 ? bytes[1] : 0u);
    if (const auto found = Cells->find(key); found != Cells->end())
        return &found->second;
    Store& store = ThisThreadsCells();
    if (store.Count >= MaxCells)
        store.Clear();
    ++store.Count;
    return &Cells->emplace(key, DrawCell(Face, bytes, count)).first->second;
}

} // namespace qins
