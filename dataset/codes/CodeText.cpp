/*
 * Gives a code's two bytes as hex or as decoded text, with no value where the decoding fails.
 */
#include "dataset/codes/CodeText.h"

#include "display/CodeCellLabel.h"
#include "output/JsonText.h"
#include "platform/CodeDecoding.h"
#include "sample/PageStore.h"

namespace qins::dataset {

std::string CodeHex(const unsigned char* code) {
    // The length is given outright, so a zero byte is written as "00" and does not end the text.
    return HexOf(std::string_view(reinterpret_cast<const char*>(code), 2));
}

std::optional<std::u32string> CodeText(const unsigned char* code) {
    std::u32string text = DecodeGb18030(code, static_cast<std::size_t>(CodeByteCount(code)));
    // One replacement character anywhere rejects the whole text, so a partly decoded code is not
    // passed on.
    if (text.find(U'\uFFFD') != std::u32string::npos)
        return std::nullopt;
    return text;
}

std::optional<std::string> CodeTextUtf8(const unsigned char* code) {
    const auto text = CodeText(code);
    if (!text)
        return std::nullopt;
    return Utf8Of(*text);
}

std::optional<std::string> ShownCodeTextUtf8(const unsigned char* code) {
    const CodeCellLabel label = LabelOfCode(code);
    if (label.InHex || label.Text.empty())
        return std::nullopt;
    return Utf8Of(label.Text);
}

const char* KindKey(std::int32_t kind) {
    // Any kind other than QINL is named "qins".
    return kind == QINL ? "qinl" : "qins";
}

} // namespace qins::dataset
