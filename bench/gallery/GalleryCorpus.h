#pragma once

#include <cstdint>
#include <filesystem>

namespace qins::bench {

// The code that the corpus holds exactly Files * PagesPerFile / 50 times: on every 50th page.
inline constexpr std::uint16_t RareCode = 0xC4A9;

// A corpus of files x pages QINS pages, each one line of ten characters of one stroke of
// twelve points, the codes cycling through fifty others but for the rare code.
void WriteGalleryCorpus(const std::filesystem::path& folder, int files, int pagesPerFile);

} // namespace qins::bench
