/*
 * Puts what a page store and its stroke listings hold into one-line texts for the status bar and
 * the damage banner, changing neither. The line, character and stroke numbers index the store
 * directly, so the caller must have checked them against the page. Characters are written the same
 * way in both status texts, through CodeText, and long lists are cut at MaxIndicesShown.
 */
#include "app/inspect/InspectText.h"

#include "display/PageBounds.h"
#include "display/qt/DecodedCode.h"
#include "sample/PageDamage.h"
#include "sample/PageStore.h"

namespace {

// More indices than this are summed up, so that the text fits in the status bar.
constexpr std::size_t MaxIndicesShown = 24;

// Each index brings its own leading space, so the caller adds none. Of 30 indices, 24 are written,
// then " and 6 more".
QString IndexList(std::span<const std::int16_t> indices) {
    QString text;
    for (std::size_t i = 0; i < indices.size() && i < MaxIndicesShown; ++i)
        text += QStringLiteral(" %1").arg(indices[i]);
    if (indices.size() > MaxIndicesShown)
        text += QStringLiteral(" and %1 more").arg(indices.size() - MaxIndicesShown);
    return text;
}

// Padded to two digits, so that 10 gives "0A" and a code has four digits throughout.
QString HexByte(unsigned char byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString Strokes(std::size_t count) {
    return count == 1 ? QStringLiteral("1 stroke") : QStringLiteral("%1 strokes").arg(count);
}

// "B0A1 啊": the code in hex and as the page writes it.
QString CodeText(const qins::CharRecord& record) {
    const unsigned char* code = record.Code;
    QString text = HexByte(code[0]) + HexByte(code[1]);
    // A code whose first byte is 0 is given in hex alone: bytes 00 and 41 give "0041" with no
    // character after it.
    if (code[0] != 0)
        text += QLatin1Char(' ') + qins::CodeLabelText(code);
    return text;
}

} // namespace

QString CharacterStatus(const qins::PageStore& store, qins::CharRef character) {
    const qins::TextLine& line = store.TextLines[static_cast<std::size_t>(character.Line)];
    const qins::CharRecord& record = line.Chars[static_cast<std::size_t>(character.Char)];
    QString text =
        QStringLiteral("Line %1, character %2: ").arg(character.Line).arg(character.Char) +
        CodeText(record);
    // The count below is taken from this span and not from the record, so that it agrees with the
    // indices listed.
    const std::span<const std::int16_t> strokes =
        qins::StrokeList(record.StrokeIndices, record.StrokeCount);
    text += QStringLiteral(", ") + Strokes(strokes.size());
    if (!strokes.empty())
        text += QLatin1Char(':') + IndexList(strokes);
    // Page units grow upwards, so a box with ink has Bottom at or below Top. A box turned inside
    // out on either axis stands for no ink; one of zero width still has its size shown, as 0.0.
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
    // The inspector takes the empty text to mean that no banner is drawn.
    if (store.Damage.Fault == qins::ReadFault::None)
        return {};
    const std::int32_t lines = qins::LinesInUse(store);
    // One call, so that a % in the reason is never taken for a place of the next argument.
    return QStringLiteral("At byte %1: %2 (kept %3, %4)")
        .arg(QString::number(store.Damage.Offset),
             QString::fromLocal8Bit(qins::DescribePageDamage(store.Damage)),
             Strokes(static_cast<std::size_t>(qins::StrokesInUse(store))),
             lines == 1 ? QStringLiteral("1 text line")
                        : QStringLiteral("%1 text lines").arg(lines));
}

// The listings must have been built from this same store, as the characters they name are looked
// up in it.
QString StrokeStatus(const qins::PageStore& store, const qins::StrokeListings& listings,
                     std::int32_t stroke) {
    const std::int32_t points = store.StrokePointCounts[static_cast<std::size_t>(stroke)];
    QString text = QStringLiteral("Stroke %1, %2 point%3: ")
                       .arg(stroke)
                       .arg(points)
                       .arg(points == 1 ? QString() : QStringLiteral("s"));
    const std::span<const std::int32_t> lines = listings.LinesOf(stroke);
    if (lines.empty()) {
        text += QStringLiteral("no line lists it");
    } else {
        text += lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines");
        for (std::size_t i = 0; i < lines.size(); ++i)
            text +=
                (i == 0 ? QStringLiteral(" ") : QStringLiteral(", ")) + QString::number(lines[i]);
    }
    const std::span<const qins::CharRef> chars = listings.CharsOf(stroke);
    // The lines above are written in full, but characters bring their codes along and are capped:
    // of 30, the first 24 are written, then " and 6 more".
    for (std::size_t i = 0; i < chars.size() && i < MaxIndicesShown; ++i) {
        const qins::CharRef c = chars[i];
        const qins::CharRecord& record = store.TextLines[static_cast<std::size_t>(c.Line)]
                                             .Chars[static_cast<std::size_t>(c.Char)];
        text += (i == 0 ? QStringLiteral("; character ") : QStringLiteral(", character ")) +
                QStringLiteral("%1 of line %2 ").arg(c.Char).arg(c.Line) + CodeText(record);
    }
    if (chars.size() > MaxIndicesShown)
        text += QStringLiteral(" and %1 more").arg(chars.size() - MaxIndicesShown);
    return text;
}
