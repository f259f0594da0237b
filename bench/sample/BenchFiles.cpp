#include "bench/sample/BenchFiles.h"

#include "bench/BenchFolder.h"

#include <unistd.h>

namespace qins::bench {

std::vector<unsigned char> LongFileBytes() {
    fixture::Sample sample{QINL, 54, {}};
    for (int k = 0; k < LongFilePages; ++k)
        sample.pages.push_back(fixture::MakePage(LongFilePage, k + 1));
    return fixture::Encode(sample);
}

std::filesystem::path WrittenFile(const std::string& name,
                                  const std::vector<unsigned char>& bytes) {
    std::filesystem::path path = BenchFolder() / name;
    fixture::WriteFile(path, bytes);
    return path;
}

// One read of the whole open file, then its strokes' points widened in float (the same points
// as the reader's), one at a time, page by page.
std::int64_t PlainFloatDecode(int fd, std::vector<unsigned char>& bytes,
                              std::vector<InkPoint>& points, std::int32_t kind) {
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    const unsigned char* p = bytes.data() + 54;
    const unsigned char* end = bytes.data() + got;
    const auto i16 = [](const unsigned char* b) {
        return static_cast<std::int16_t>(b[0] | b[1] << 8);
    };
    std::int64_t total = 0;
    while (p < end) {
        const std::int32_t strokes =
            static_cast<std::int32_t>(p[8] | p[9] << 8 | p[10] << 16 | p[11] << 24);
        p += 12;
        std::size_t n = 0;
        for (std::int32_t s = 0; s < strokes; ++s) {
            const int count = i16(p);
            p += 2;
            for (int j = 0; j < count; ++j, p += 4)
                points[n++] = {static_cast<float>(i16(p)) / 10.0f,
                               static_cast<float>(i16(p + 2)) / -10.0f};
        }
        total += static_cast<std::int64_t>(n);
        // Step over the lines to the next page; the baseline keeps nothing of them.
        int lines = i16(p);
        p += 2;
        while (lines-- > 0) {
            p += 2 + 2 * i16(p);
            if (kind == QINL)
                continue;
            int chars = i16(p);
            p += 2;
            while (chars-- > 0)
                p += 4 + 2 * i16(p + 2);
        }
    }
    return total;
}

} // namespace qins::bench
