#include "platform/MemoryFileSource.h"

#include <algorithm>
#include <cstring>

namespace qins {

std::int64_t MemoryFileSource::Read(void* destination, std::size_t count, std::string& error) {
    const std::uint64_t available = Position < Bytes.size() ? Bytes.size() - Position : 0;
    std::uint64_t take = std::min<std::uint64_t>(count, available);
    if (take > 0 && Position >= ReadFailureOffset) {
        error = "Input/output error";
        return -1;
    }
    // Like a disk with a bad sector: the bytes before it arrive, the next read fails.
    if (Position + take > ReadFailureOffset)
        take = ReadFailureOffset - Position;
    if (take > 0)
        std::memcpy(destination, Bytes.data() + Position, take);
    Position += take;
    return static_cast<std::int64_t>(take);
}

bool MemoryFileSource::Seek(std::uint64_t offset, std::string& error) {
    if (SeeksFail) {
        error = "Illegal seek";
        return false;
    }
    Position = offset;
    return true;
}

} // namespace qins
