/*
 * Turns character codes and file kinds into text for the exported pages.
 */
#include "tools/qinstool/ExportedPage.h"

#include "platform/CodeDecoding.h"
#include "tools/dataset/JsonText.h"

namespace qins {

using dataset::HexOf;
using dataset::Utf8Of;

std::string CodeHex(const unsigned char* code) {
    return HexOf(std::string_view(reinterpret_cast<const char*>(code), 2));
}

std::optional<std::string> CodeTextUtf8(const unsigned char* code) {
    const std::u32string text = DecodeGb18030(code, static_cast<std::size_t>(CodeByteCount(code)));
    // A replacement character stands for bytes the decoder could not turn into text, so the caller
    // gets none instead of a misleading character.
    if (text.find(U'\uFFFD') != std::u32string::npos)
        return std::nullopt;
    return Utf8Of(text);
}

const char* KindKey(std::int32_t kind) {
    return kind == QINL ? "qinl" : "qins";
}

} // namespace qins
