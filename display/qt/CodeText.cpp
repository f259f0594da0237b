#include "display/qt/CodeText.h"

#include <cerrno>
#include <iconv.h>

namespace qins {
namespace {

class Gb18030Decoder {
public:
    Gb18030Decoder() : Descriptor(iconv_open("UTF-32LE", "GB18030")) {}
    ~Gb18030Decoder() {
        if (Valid())
            iconv_close(Descriptor);
    }
    Gb18030Decoder(const Gb18030Decoder&) = delete;
    Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

    bool Valid() const { return Descriptor != reinterpret_cast<iconv_t>(-1); }

    // Appends the characters that the bytes begin with, up to the first byte that begins no
    // character (or the end); returns how many bytes they took.
    std::size_t Decode(const unsigned char* bytes, std::size_t count, QString& text) {
        char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        std::size_t inLeft = count;
        iconv(Descriptor, nullptr, nullptr, nullptr, nullptr);
        for (;;) {
            char32_t out[16];
            char* outPosition = reinterpret_cast<char*>(out);
            std::size_t outLeft = sizeof out;
            const std::size_t result = iconv(Descriptor, &in, &inLeft, &outPosition, &outLeft);
            const bool full = result == static_cast<std::size_t>(-1) && errno == E2BIG;
            text += QString::fromUcs4(out, static_cast<qsizetype>((sizeof out - outLeft) / 4));
            if (!full)
                return count - inLeft;
        }
    }

private:
    iconv_t Descriptor;
};

// Without the converter only ASCII is known.
std::size_t DecodeAscii(const unsigned char* bytes, std::size_t count, QString& text) {
    std::size_t taken = 0;
    while (taken < count && bytes[taken] < 0x80)
        text += QChar(bytes[taken++]);
    return taken;
}

} // namespace

QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count) {
    // One converter per thread: iconv keeps its state in it.
    thread_local Gb18030Decoder decoder;
    QString text;
    const auto total = static_cast<std::size_t>(count > 0 ? count : 0);
    std::size_t at = 0;
    while (at < total) {
        at += decoder.Valid() ? decoder.Decode(bytes + at, total - at, text)
                              : DecodeAscii(bytes + at, total - at, text);
        if (at < total) {
            text += QChar::ReplacementCharacter;
            ++at;
        }
    }
    return text;
}

QString CodeLabelText(const unsigned char* bytes, std::int32_t count) {
    QString text = DecodeCodeBytes(bytes, count);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    text.clear();
    for (std::int32_t i = 0; i < count; ++i)
        text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace qins
