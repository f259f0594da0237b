#pragma once

#include "platform/FileSource.h"

#include <limits>
#include <vector>

namespace qins {

// Bytes in memory read as a file, so that the reader can be tested and fuzzed without a disk.
// Read and seek failures can be injected to exercise the reader's error paths.
class MemoryFileSource final : public FileSource {
public:
    explicit MemoryFileSource(std::vector<unsigned char> bytes) : Bytes(std::move(bytes)) {}

    // Reads stop short of offset, and every Read that starts at or beyond it fails.
    void FailReadsFrom(std::uint64_t offset) { ReadFailureOffset = offset; }
    void FailSeeks() { SeeksFail = true; }

    std::uint64_t Length() const override { return Bytes.size(); }
    std::int64_t Read(void* destination, std::size_t count, std::string& error) override;
    bool Seek(std::uint64_t offset, std::string& error) override;

private:
    std::vector<unsigned char> Bytes;
    std::uint64_t Position = 0;
    std::uint64_t ReadFailureOffset = std::numeric_limits<std::uint64_t>::max();
    bool SeeksFail = false;
};

} // namespace qins
