/*
 * Turns code bytes into the text shown for them, falling back to hex digits when the decoded text
 * holds a replacement character.
 */
#include "display/qt/CodeText.h"

#include "platform/CodeDecoding.h"

namespace qins {

QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count) {
    const std::u32string text =
        DecodeGb18030(bytes, static_cast<std::size_t>(count > 0 ? count : 0));
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

QString CodeLabelText(const unsigned char* bytes, std::int32_t count) {
    QString text = DecodeCodeBytes(bytes, count);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    text.clear();
    // Two digits a byte, with a leading zero, so 0x0A 0xFF gives "0AFF".
    for (std::int32_t i = 0; i < count; ++i)
        text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace qins
