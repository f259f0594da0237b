#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qins::testkit {

// Every byte of the file, or nothing when it cannot be read.
inline std::string FileContents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace qins::testkit
