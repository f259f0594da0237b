#include "platform/PosixFileSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qins {

std::unique_ptr<PosixFileSource> PosixFileSource::Open(const std::string& path,
                                                       std::string& error) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type check below then
    // refuses it. Regular files ignore the flag.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<PosixFileSource>(
        new PosixFileSource(descriptor, static_cast<std::uint64_t>(status.st_size)));
}

PosixFileSource::~PosixFileSource() {
    ::close(Descriptor);
}

std::int64_t PosixFileSource::Read(void* destination, std::size_t count, std::string& error) {
    for (;;) {
        const ssize_t got = ::read(Descriptor, destination, count);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

bool PosixFileSource::Seek(std::uint64_t offset, std::string& error) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX) ||
        ::lseek(Descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error = offset > static_cast<std::uint64_t>(INT64_MAX) ? "position out of range"
                                                               : std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace qins
