#pragma once

#include "tests/support/SampleFixture.h"

#include <filesystem>

namespace qins::bench {

// A file of 5000 small pages (two lines of ten characters, 100 strokes, 1000 points each).
inline constexpr int LongFilePages = 5000;
inline constexpr fixture::PageShape LongFilePage{2, 10, 100, 1000};

std::vector<unsigned char> LongFileBytes();

// The bytes written as the file name in the benchmark's temporary folder.
std::filesystem::path WrittenFile(const std::string& name, const std::vector<unsigned char>& bytes);

// The baseline of reading: one read of the whole open file fd into bytes (as large as the file),
// then its strokes' points widened in float (the same points as the reader's), one at a time,
// page by page into points; how many points. The plainest loop that does the reader's work.
std::int64_t PlainFloatDecode(int fd, std::vector<unsigned char>& bytes,
                              std::vector<InkPoint>& points, std::int32_t kind);

} // namespace qins::bench
