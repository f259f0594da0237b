/*
 * Turns GB18030 bytes into UTF-32 text that has a replacement character for each byte that cannot
 * be decoded. DecodeGb18030 drives the loop: a decoder consumes as many bytes as it can and
 * reports how many, then the loop replaces one byte and resumes after it. The decoder is iconv, or
 * plain ASCII when iconv offers no such conversion.
 */
#include "platform/CodeDecoding.h"

#include <cerrno>
#include <iconv.h>

namespace qins {
namespace {

constexpr char32_t ReplacementCharacter = U'\uFFFD';

class Gb18030Decoder {
public:
    Gb18030Decoder() : Descriptor(iconv_open("UTF-32LE", "GB18030")) {}
    ~Gb18030Decoder() {
        if (Valid())
            iconv_close(Descriptor);
    }
    // A copy would close the same descriptor a second time.
    Gb18030Decoder(const Gb18030Decoder&) = delete;
    Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

    bool Valid() const { return Descriptor != reinterpret_cast<iconv_t>(-1); }

    // Appends the characters that the bytes begin with, up to the first byte that begins no
    // character (or the end); returns how many bytes they took.
    std::size_t Decode(const unsigned char* bytes, std::size_t count, std::u32string& text) {
        char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        std::size_t inLeft = count;
        // Returns the converter to its initial state, so nothing left by an earlier call that
        // stopped on a bad byte affects this one.
        iconv(Descriptor, nullptr, nullptr, nullptr, nullptr);
        for (;;) {
            // Room for 16 characters a round. A full buffer (E2BIG) is emptied into text and the
            // conversion goes on; any other result ends it, with inLeft counting the bytes not
            // converted.
            unsigned char out[64];
            char* outPosition = reinterpret_cast<char*>(out);
            std::size_t outLeft = sizeof out;
            const std::size_t result = iconv(Descriptor, &in, &inLeft, &outPosition, &outLeft);
            const bool full = result == static_cast<std::size_t>(-1) && errno == E2BIG;
            for (std::size_t i = 0; i + 4 <= sizeof out - outLeft; i += 4) {
                std::uint32_t code = 0;
                // Puts the little-endian bytes together from the highest down, whatever the
                // machine's byte order: 4A 55 00 00 gives 0x554A.
                for (std::size_t b = 4; b > 0; --b)
                    code = code << 8 | out[i + b - 1];
                text += static_cast<char32_t>(code);
            }
            if (!full)
                return count - inLeft;
        }
    }

private:
    iconv_t Descriptor;
};

// Without the converter only ASCII is known.
std::size_t DecodeAscii(const unsigned char* bytes, std::size_t count, std::u32string& text) {
    std::size_t taken = 0;
    while (taken < count && bytes[taken] < 0x80)
        text += static_cast<char32_t>(bytes[taken++]);
    return taken;
}

} // namespace

// B0 A1 gives 2, 41 00 gives 1. The second byte is read only when the first is not zero.
std::int32_t CodeByteCount(const unsigned char* code) {
    if (code[0] == 0)
        return 0;
    return code[1] == 0 ? 1 : 2;
}

std::u32string DecodeGb18030(const unsigned char* bytes, std::size_t count) {
    // One converter per thread: iconv keeps its state in it.
    thread_local Gb18030Decoder decoder;
    std::u32string text;
    std::size_t at = 0;
    while (at < count) {
        at += decoder.Valid() ? decoder.Decode(bytes + at, count - at, text)
                              : DecodeAscii(bytes + at, count - at, text);
        // Stopping short means the byte at this position begins no character. Stepping over it
        // guarantees progress even when the decoder took nothing: 41 FF 42 becomes A, U+FFFD, B.
        // In the ASCII fallback B0 A1 becomes two U+FFFD.
        if (at < count) {
            text += ReplacementCharacter;
            ++at;
        }
    }
    return text;
}

} // namespace qins
