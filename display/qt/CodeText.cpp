#include "display/qt/CodeText.h"

#include "platform/CodeDecoding.h"

namespace qins {

QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count) {
    const std::u32string text =
        DecodeGb18030(bytes, static_cast<std::size_t>(count > 0 ? count : 0));
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace qins
