#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qins {

// Where a CFile's bytes come from: a file on disk, or bytes in memory. Sequential, like a
// file descriptor: Read continues where the last Read or Seek left off.
class FileSource {
public:
    virtual ~FileSource() = default;

    virtual std::uint64_t Length() const = 0;

    // Reads up to count bytes; returns how many were read (0 at the end), or -1 on a failure,
    // with error then saying why.
    virtual std::int64_t Read(void* destination, std::size_t count, std::string& error) = 0;

    // Positions the next Read at offset from the beginning; false (with error) on a failure.
    virtual bool Seek(std::uint64_t offset, std::string& error) = 0;
};

} // namespace qins
