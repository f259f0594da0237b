#include "dataset/review/HeldSample.h"

#include "dataset/review/FileDigest.h"
#include "platform/PosixFileSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {
namespace {

FileStamp StampOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec};
}

} // namespace

HeldSample::~HeldSample() {
    if (Descriptor >= 0)
        ::close(Descriptor);
}

bool HeldSample::Open(const std::string& path, std::string& error) {
    Path = path;
    // Looked at before it is opened, so that a FIFO or a device is never opened; O_NONBLOCK
    // and O_NOCTTY in case the name is pointed at one in between, which fstat then refuses.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        NothingThere = errno == ENOENT || errno == ENOTDIR;
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(named.st_mode)) {
        error = S_ISDIR(named.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        return false;
    }
    Descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (Descriptor < 0 || ::fstat(Descriptor, &status) != 0) {
        NothingThere = errno == ENOENT;
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "it is not a regular file";
        return false;
    }
    Stamp = StampOf(status);
    return true;
}

bool HeldSample::Sha256(std::string& digest, std::string& error) const {
    return Sha256OfDescriptor(Descriptor, digest, error);
}

std::unique_ptr<FileSource> HeldSample::Source() const {
    const int copy = ::fcntl(Descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    // Read by position, so that it shares no offset with anything else that reads the file.
    return PosixFileSource::Adopt(copy, Stamp.Size);
}

std::string HeldSample::ChangeSinceOpened() const {
    struct stat status {};
    if (::fstat(Descriptor, &status) != 0)
        return std::strerror(errno);
    const FileStamp now = StampOf(status);
    if (now.Size != Stamp.Size)
        return "its size went from " + std::to_string(Stamp.Size) + " to " +
               std::to_string(now.Size) + " bytes";
    if (now != Stamp)
        return "it was written to";
    struct stat named {};
    if (::stat(Path.c_str(), &named) != 0)
        return "its name is gone";
    if (!StampOf(named).SameFile(Stamp))
        return "its name now names another file";
    return {};
}

} // namespace qins::dataset
