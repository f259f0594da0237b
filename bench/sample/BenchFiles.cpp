#include "bench/sample/BenchFiles.h"

namespace qins::bench {

std::vector<unsigned char> LongFileBytes() {
    fixture::Sample sample{QINL, 54, {}};
    for (int k = 0; k < LongFilePages; ++k)
        sample.pages.push_back(fixture::MakePage(LongFilePage, k + 1));
    return fixture::Encode(sample);
}

std::filesystem::path WrittenFile(const std::string& name,
                                  const std::vector<unsigned char>& bytes) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    fixture::WriteFile(path, bytes);
    return path;
}

} // namespace qins::bench
