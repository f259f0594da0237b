/*
 * Turns code bytes into Qt strings, either decoded directly or as a cell's label; the label
 * overloads all end in LabelOfCodeBytes, so text and hex flag come from one decision.
 */
#include "display/qt/DecodedCode.h"

#include "display/CodeCellLabel.h"
#include "platform/CodeDecoding.h"

namespace qins {

QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count) {
    // A negative count is read as zero, since cast to size_t it would become a huge length.
    const std::u32string text =
        DecodeGb18030(bytes, static_cast<std::size_t>(count > 0 ? count : 0));
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

CodeLabel CodeLabelOf(const unsigned char* bytes, std::int32_t count) {
    const CodeCellLabel label = LabelOfCodeBytes(bytes, count);
    return {QString::fromUcs4(label.Text.data(), static_cast<qsizetype>(label.Text.size())),
            label.InHex};
}

QString CodeLabelText(const unsigned char* bytes, std::int32_t count) {
    return CodeLabelOf(bytes, count).Text;
}

CodeLabel CodeLabelOf(const unsigned char* code) {
    return CodeLabelOf(code, CodeByteCount(code));
}

QString CodeLabelText(const unsigned char* code) {
    return CodeLabelOf(code).Text;
}

} // namespace qins
