#include "display/qt/DecodedCode.h"

#include "platform/CodeDecoding.h"

namespace qins {

QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count) {
    const std::u32string text =
        DecodeGb18030(bytes, static_cast<std::size_t>(count > 0 ? count : 0));
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

CodeLabel CodeLabelOf(const unsigned char* bytes, std::int32_t count) {
    CodeLabel label{DecodeCodeBytes(bytes, count)};
    if (!label.Text.contains(QChar::ReplacementCharacter))
        return label;
    label.Text.clear();
    label.InHex = true;
    for (std::int32_t i = 0; i < count; ++i)
        label.Text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return label;
}

QString CodeLabelText(const unsigned char* bytes, std::int32_t count) {
    return CodeLabelOf(bytes, count).Text;
}

} // namespace qins
