/*
 * Keeps one descriptor on a file that grows at its end, and makes and removes small note files.
 * Open or Create sets the descriptor and whether it may append, and both CutTo and Append check
 * that first. Fail keeps the errno of a failed call for Error(). A note's device and inode, taken
 * when it is made, later decide whether its path still holds that note.
 */
#include "output/AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qins {
namespace {

// Opened by its own path (never through a link), without waiting on a FIFO or a device.
constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool WriteAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write of 0 bytes sets no errno, so one is given here for the caller to report.
            if (count == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

AppendFile::~AppendFile() {
    Close();
}

void AppendFile::Close() {
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
    ForAppend = false;
}

bool AppendFile::Fail() {
    LastError = errno;
    return false;
}

bool AppendFile::Open(const std::string& path, bool forWriting) {
    Close();
    Fd = ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | OpenFlags);
    ForAppend = forWriting && Fd >= 0;
    // ForAppend is settled by the first attempt, so a file opened here to read stays closed to
    // Append and CutTo.
    if (Fd < 0 && forWriting && (errno == EACCES || errno == EROFS))
        Fd = ::open(path.c_str(), O_RDONLY | OpenFlags);
    return Fd >= 0 || Fail();
}

bool AppendFile::Create(const std::string& path) {
    Close();
    // An error here is dropped: if the folder is still missing, the open below fails and gives the
    // reason.
    std::error_code folder;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folder);
    Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    ForAppend = Fd >= 0;
    return Fd >= 0 || Fail();
}

bool AppendFile::CutTo(std::uint64_t length) {
    return (Appendable() && ::ftruncate(Fd, static_cast<off_t>(length)) == 0) || Fail();
}

bool AppendFile::Append(const std::string& bytes, std::uint64_t before) {
    if (!Appendable())
        return false;
    // The bytes go to the end of the file as it is now, while a failure cuts to before, so before
    // must be the current length.
    if (::lseek(Fd, 0, SEEK_END) >= 0 && WriteAll(Fd, bytes) && ::fsync(Fd) == 0)
        return true;
    // Taken before the truncate and sync, which may change errno.
    Fail();
    // Take back whatever part of the bytes reached the file.
    if (::ftruncate(Fd, static_cast<off_t>(before)) == 0)
        ::fsync(Fd);
    return false;
}

bool MakeNoteFile(const std::string& path, const std::string& text,
                  const std::function<bool(const std::string& path)>& isStale, FileIdentity& made) {
    // The first pass may find the name taken and remove what is there; the second then creates the
    // note.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int out =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out >= 0) {
            struct stat status {};
            const bool written = WriteAll(out, text) && ::fstat(out, &status) == 0;
            ::close(out);
            if (written)
                made = IdentityOf(status);
            return written;
        }
        struct stat there {};
        if (errno != EEXIST || ::lstat(path.c_str(), &there) != 0)
            return false;
        const bool link = S_ISLNK(there.st_mode);
        // A link goes without asking isStale, which sees regular files only.
        if (!(link || (S_ISREG(there.st_mode) && isStale(path))) || ::unlink(path.c_str()) != 0)
            return false;
    }
    return false;
}

void RemoveNoteFile(const std::string& path, const FileIdentity& made) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && IdentityOf(status) == made)
        ::unlink(path.c_str());
}

} // namespace qins
