/*
 * Copies or links an open file into an output folder under a new name, then renames that name over
 * the output. CopyFileBelow checks the target, has CopyBytes or LinkTo fill the new name, asks
 * recheck, and renames last. CopyBytes tries a reflink, then a copy in the kernel, then
 * CopyByReading. NewName owns the folder, the new descriptor and the new name throughout, so an
 * early return needs no cleanup of its own.
 */
#include "output/FileCopyBelow.h"

#include "output/OutputFolder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qins {
namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// The new name beside the output and what it holds: removed, descriptors closed, unless it was
// renamed into place.
class NewName {
public:
    // Takes over the folder descriptor, which the destructor closes.
    explicit NewName(int folder) : Folder(folder) {}
    NewName(const NewName&) = delete;
    NewName& operator=(const NewName&) = delete;
    ~NewName() {
        if (Descriptor >= 0)
            close(Descriptor);
        // Name is relative to Folder, so it is removed while Folder is still open.
        if (!Name.empty())
            unlinkat(Folder, Name.c_str(), 0);
        close(Folder);
    }

    int Folder;
    int Descriptor = -1;
    std::string Name; // in Folder; empty once renamed (or never made)
};

// Reads and writes by position, for file systems that copy nothing in the kernel.
bool CopyByReading(int from, int to, std::uint64_t size, std::string& problem) {
    std::vector<char> buffer(std::size_t{1} << 20);
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t got = pread(from, buffer.data(), buffer.size(), static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = "cannot be read: " + Reason(errno);
            return false;
        }
        if (got == 0)
            return true; // cut short meanwhile: the recheck says so
        // A write may take fewer bytes than it is given, so the rest of this block is offered
        // again before the next read.
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote =
                write(to, buffer.data() + put, static_cast<std::size_t>(got - put));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                problem = Reason(wrote < 0 ? errno : ENOSPC);
                return false;
            }
            put += wrote;
        }
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool CopyBytes(int from, int to, std::uint64_t size, CopyMade& made, std::string& problem) {
    // A refused reflink is no error: whatever the reason, the bytes are copied instead.
    if (ioctl(to, FICLONE, from) == 0) {
        made = CopyMade::Reflink;
        return true;
    }
    made = CopyMade::Copy;
    // The kernel moves this offset on by what it copied, and leaves the source's own file position
    // alone. The target is written at its own position. The fallback to reading starts again at
    // byte 0, so it is taken only while offset is 0; a later failure is final.
    loff_t offset = 0;
    while (static_cast<std::uint64_t>(offset) < size) {
        const ssize_t copied =
            copy_file_range(from, &offset, to, nullptr,
                            static_cast<std::size_t>(size - static_cast<std::uint64_t>(offset)), 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return true;
        if (errno == EINTR)
            continue;
        // A kernel or file system that copies nothing itself says so at the first call.
        if (offset == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                            errno == EINVAL || errno == EPERM))
            return CopyByReading(from, to, size, problem);
        problem = Reason(errno);
        return false;
    }
    return true;
}

bool LinkTo(int source, NewName& made, std::string& problem) {
    // By the descriptor, so that the link is of the inode that was opened and checked.
    const std::string opened = "/proc/self/fd/" + std::to_string(source);
    // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the file
    // it stands for.
    int result =
        linkat(AT_FDCWD, opened.c_str(), made.Folder, made.Name.c_str(), AT_SYMLINK_FOLLOW);
    if (result != 0 && errno == ENOENT && access("/proc/self/fd", F_OK) != 0)
        result = linkat(source, "", made.Folder, made.Name.c_str(), AT_EMPTY_PATH);
    if (result == 0)
        return true;
    // Saved first, as later calls may change errno. The name is cleared because linkat made
    // nothing: if it failed with EEXIST, the destructor would otherwise remove a file that is not
    // ours.
    const int error = errno;
    made.Name.clear();
    problem = error == EXDEV ? "is on another file system than the sample (a hard link cannot "
                               "cross file systems: copy without --link)"
                             : "cannot be linked: " + Reason(error);
    return false;
}

} // namespace

bool CopyFileBelow(const std::string& root, const std::string& relative, int source, bool hardLink,
                   const std::function<std::string()>& recheck, CopyMade& made,
                   std::string& problem) {
    problem.clear();
    const std::filesystem::path below = std::filesystem::path(relative).lexically_normal();
    // For example, "a/b/" ends in no name, and "a/../.." normalizes to "..", which would leave
    // root.
    if (!below.has_filename() || below.filename() == "..") {
        problem = "is no file's name below " + root;
        return false;
    }
    struct stat from {};
    if (fstat(source, &from) != 0 || !S_ISREG(from.st_mode)) {
        problem = "is no regular file to copy";
        return false;
    }
    const int folder = OpenFolderBelow(root, below.parent_path().string(), true, problem);
    if (folder < 0)
        return false;
    // From here on fresh closes folder on each way out.
    NewName fresh(folder);
    const std::string name = below.filename().string();
    // If nothing is at the name, fstatat fails and the name counts as new. A link is looked at
    // itself, not at its target.
    struct stat there {};
    if (fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(there.st_mode)) {
        problem = S_ISLNK(there.st_mode) ? "is a link (no link is followed in an output folder)"
                                         : "is not a regular file";
        return false;
    }
    fresh.Name = NameBeside(name);
    if (hardLink) {
        made = CopyMade::HardLink;
        if (!LinkTo(source, fresh, problem))
            return false;
        // The new name must have the device and inode that fstat gave for the source at the start.
        struct stat linked {};
        if (fstatat(folder, fresh.Name.c_str(), &linked, AT_SYMLINK_NOFOLLOW) != 0 ||
            linked.st_dev != from.st_dev || linked.st_ino != from.st_ino) {
            problem = "the link made is not of the sample opened";
            return false;
        }
    } else {
        fresh.Descriptor =
            openat(folder, fresh.Name.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fresh.Descriptor < 0) {
            problem = Reason(errno);
            // Nothing was made under this name, so the destructor must not remove it.
            fresh.Name.clear();
            return false;
        }
        if (!CopyBytes(source, fresh.Descriptor, static_cast<std::uint64_t>(from.st_size), made,
                       problem))
            return false;
        // On the disk before it takes the output's name, as every output is.
        if (fsync(fresh.Descriptor) != 0) {
            problem = Reason(errno);
            return false;
        }
        // A close can still report a failed write, so its result counts. Descriptor is reset
        // before the check, or the destructor would close the same number twice.
        const int closed = close(fresh.Descriptor);
        fresh.Descriptor = -1;
        if (closed != 0) {
            problem = Reason(errno);
            return false;
        }
    }
    // Asked after the copying, so that it can also notice a change to the source made meanwhile.
    // Without a recheck function there is no problem to report.
    if (problem = recheck ? recheck() : std::string(); !problem.empty())
        return false;
    if (renameat(folder, fresh.Name.c_str(), folder, name.c_str()) != 0) {
        problem = Reason(errno);
        return false;
    }
    // The output has its name now; an empty Name leaves the destructor nothing to remove.
    fresh.Name.clear();
    return true;
}

} // namespace qins
