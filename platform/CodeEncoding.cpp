/*
 * Converts the whole text in one iconv call, on a descriptor opened for that call, so calls share
 * no state.
 */
#include "platform/CodeEncoding.h"

#include <iconv.h>

namespace qins {

std::optional<std::string> EncodeGb18030(std::string_view utf8) {
    const iconv_t descriptor = iconv_open("GB18030", "UTF-8");
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // A GB18030 character takes at most four bytes and a UTF-8 one at least one, so the output
    // always fits.
    std::string out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(descriptor, &in, &inLeft, &outAt, &outLeft);
    iconv_close(descriptor);
    // A character cut off at the text's end also gives -1.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace qins
