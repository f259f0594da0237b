#include "app/inspect/InspectText.h"

#include "display/PageBounds.h"
#include "platform/qt/CodeText.h"
#include "sample/PageDamage.h"
#include "sample/PageStore.h"

namespace {

// More indices than this are summed up, so that the text fits in the status bar.
constexpr std::size_t MaxIndicesShown = 24;

QString IndexList(std::span<const std::int16_t> indices) {
    QString text;
    for (std::size_t i = 0; i < indices.size() && i < MaxIndicesShown; ++i)
        text += QStringLiteral(" %1").arg(indices[i]);
    if (indices.size() > MaxIndicesShown)
        text += QStringLiteral(" and %1 more").arg(indices.size() - MaxIndicesShown);
    return text;
}

QString HexByte(unsigned char byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString Strokes(std::size_t count) {
    return count == 1 ? QStringLiteral("1 stroke") : QStringLiteral("%1 strokes").arg(count);
}

} // namespace

QString CharacterStatus(const qins::PageStore& store, qins::CharRef character) {
    const qins::TextLine& line = store.TextLines[static_cast<std::size_t>(character.Line)];
    const qins::CharRecord& record = line.Chars[static_cast<std::size_t>(character.Char)];
    const unsigned char* code = record.Code;
    const std::int32_t length = code[0] == 0 ? 0 : code[1] == 0 ? 1 : 2;
    QString text = QStringLiteral("Line %1, character %2: %3%4")
                       .arg(character.Line)
                       .arg(character.Char)
                       .arg(HexByte(code[0]), HexByte(code[1]));
    if (length > 0)
        text += QLatin1Char(' ') + qins::CodeLabelText(code, length);
    const std::span<const std::int16_t> strokes =
        qins::StrokeList(record.StrokeIndices, record.StrokeCount);
    text += QStringLiteral(", ") + Strokes(strokes.size());
    if (!strokes.empty())
        text += QLatin1Char(':') + IndexList(strokes);
    const qins::CharBox& box = record.Box;
    if (box.Left <= box.Right && box.Bottom <= box.Top)
        text += QStringLiteral(", box %1 x %2")
                    .arg(static_cast<double>(box.Right) - box.Left, 0, 'f', 1)
                    .arg(static_cast<double>(box.Top) - box.Bottom, 0, 'f', 1);
    else
        text += QStringLiteral(", no ink");
    return text;
}

QString DamageBannerText(const qins::PageStore& store) {
    if (store.Damage.Fault == qins::ReadFault::None)
        return {};
    const std::int32_t lines = qins::LinesInUse(store);
    return QStringLiteral("At byte %1: %2 (kept %3, %4)")
        .arg(store.Damage.Offset)
        .arg(QString::fromLocal8Bit(qins::DescribePageDamage(store.Damage)))
        .arg(Strokes(static_cast<std::size_t>(qins::StrokesInUse(store))))
        .arg(lines == 1 ? QStringLiteral("1 text line")
                        : QStringLiteral("%1 text lines").arg(lines));
}
