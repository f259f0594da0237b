#include "platform/PosixFileSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qins {
namespace {

// The status of what path names (through symbolic links), found without opening it, so without
// opening a device or a FIFO; nor does it take a descriptor, which threads opening files at once
// contend for.
bool StatusWithoutOpening(const std::string& path, struct stat& status, std::string& error) {
    if (::stat(path.c_str(), &status) == 0)
        return true;
    error = std::strerror(errno);
    return false;
}

const char* NotAFile(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
}

} // namespace

std::unique_ptr<PosixFileSource> PosixFileSource::Open(const std::string& path,
                                                       std::string& error) {
    // Only a regular file is ever opened for reading: what path names is looked at first, so a
    // device or a FIFO (say behind a symbolic link named like a sample) is refused unopened.
    struct stat named {};
    if (!StatusWithoutOpening(path, named, error))
        return nullptr;
    if (!S_ISREG(named.st_mode)) {
        error = NotAFile(named);
        return nullptr;
    }
    // O_NOCTTY and O_NONBLOCK in case the name has been pointed elsewhere since: nothing
    // opened here becomes the terminal or waits for a writer, and the check below refuses it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        error = std::strerror(errno);
        ::close(descriptor);
        return nullptr;
    }
    if (status.st_dev != named.st_dev || status.st_ino != named.st_ino ||
        !S_ISREG(status.st_mode)) {
        error = "the file was replaced while it was being opened";
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<PosixFileSource>(
        new PosixFileSource(descriptor, static_cast<std::uint64_t>(status.st_size)));
}

std::unique_ptr<PosixFileSource> PosixFileSource::Adopt(int descriptor, std::uint64_t length) {
    return std::unique_ptr<PosixFileSource>(new PosixFileSource(descriptor, length));
}

PosixFileSource::~PosixFileSource() {
    ::close(Descriptor);
}

std::int64_t PosixFileSource::Read(void* destination, std::size_t count, std::string& error) {
    for (;;) {
        const ssize_t got = ::pread(Descriptor, destination, count, static_cast<off_t>(Position));
        if (got >= 0) {
            Position += static_cast<std::uint64_t>(got);
            return got;
        }
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

bool PosixFileSource::Seek(std::uint64_t offset, std::string& error) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) {
        error = "position out of range";
        return false;
    }
    Position = offset;
    return true;
}

} // namespace qins
