#pragma once

#include "platform/FileSource.h"

#include <memory>

namespace qins {

// A regular file opened read-only through POSIX calls. It keeps its own position and reads from
// it (pread), so that a process forked with it open, or another descriptor of the same open
// file, does not move it.
class PosixFileSource final : public FileSource {
public:
    // Opens path for reading. Only regular files are accepted: a folder, a FIFO or a device
    // fails at once and is never opened (so the open never blocks). On failure returns null
    // and sets error.
    static std::unique_ptr<PosixFileSource> Open(const std::string& path, std::string& error);
    // Reads a regular file already open for reading, length bytes long; the descriptor is
    // the source's from then on and closes with it.
    static std::unique_ptr<PosixFileSource> Adopt(int descriptor, std::uint64_t length);

    ~PosixFileSource() override;
    PosixFileSource(const PosixFileSource&) = delete;
    PosixFileSource& operator=(const PosixFileSource&) = delete;

    std::uint64_t Length() const override { return FileLength; }
    std::int64_t Read(void* destination, std::size_t count, std::string& error) override;
    bool Seek(std::uint64_t offset, std::string& error) override;

private:
    PosixFileSource(int descriptor, std::uint64_t length)
        : Descriptor(descriptor), FileLength(length) {}

    int Descriptor;
    std::uint64_t FileLength;
    std::uint64_t Position = 0;
};

} // namespace qins
