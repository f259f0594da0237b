#pragma once

#include "platform/FileSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qins::dataset {

// Which file a path named and how it was when looked at: its identity, size and time of
// last change. Two stamps differ when the file was replaced, written or touched between them.
struct FileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
    bool SameFile(const FileStamp& other) const {
        return Device == other.Device && Inode == other.Inode;
    }
};

// A sample opened once, so that what is hashed, read and copied is one file whatever becomes
// of its name meanwhile. Only a regular file opens, and the open never blocks.
class HeldSample {
public:
    HeldSample() = default;
    HeldSample(const HeldSample&) = delete;
    HeldSample& operator=(const HeldSample&) = delete;
    ~HeldSample();

    // False, with why in error, when the path names no regular file that can be read; Missing
    // then tells whether it names nothing at all.
    bool Open(const std::string& path, std::string& error);
    bool Missing() const { return NothingThere; }

    // The file as it was when opened.
    const FileStamp& Opened() const { return Stamp; }

    bool Sha256(std::string& digest, std::string& error) const;

    // A source for the reader over the same open file, with an offset of its own.
    std::unique_ptr<FileSource> Source() const;

    // The open file itself, for a copy made from it in the kernel or a link to it; the sample
    // keeps it.
    int OpenDescriptor() const { return Descriptor; }

    // Empty while the open file is as it was when opened and the path still names it;
    // otherwise what changed.
    std::string ChangeSinceOpened() const;

private:
    std::string Path;
    int Descriptor = -1;
    bool NothingThere = false;
    FileStamp Stamp;
};

} // namespace qins::dataset
