/*
 * Writes an output under a temporary name in its own folder and renames it into place on Commit.
 * Open looks the path up in a table shared by all writers: a recorded path goes through OpenBelow,
 * which follows no link at the output's name, another through OutputPathProblem and ResolvedPath,
 * which follow links. Both end in Start, after which Write buffers and Commit flushes, syncs,
 * closes and renames. A failure on the way goes through Fail, which keeps the first reason and
 * discards the new file.
 */
#include "output/OutputFile.h"

#include "output/OutputFolder.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qins {
namespace {

constexpr std::size_t BufferSize = std::size_t{256} << 10;
// Once at least 8 MiB have been written since the last step, WriteOut asks the disk to start on
// them.
constexpr std::uint64_t FlushStep = std::uint64_t{8} << 20;

std::atomic<std::size_t> Committed{0};

// An inode number is unique only within its device, so both make the identity.
FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

// The file that writing path replaces: path itself, or where its links lead.
std::string ResolvedPath(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

struct RecordedFolder {
    std::string Root;
    bool FoldersMade = false;
};

// The outputs recorded in output folders, by path. Written by the plan, read by the writers
// on the workers.
std::mutex RecordedLock;
// Callers must hold RecordedLock while they use the map.
std::map<std::string, RecordedFolder>& Recorded() {
    static std::map<std::string, RecordedFolder> recorded;
    return recorded;
}

// Returns a copy, so that the caller can go on without the lock.
std::optional<RecordedFolder> RecordedFolderOf(const std::string& path) {
    const std::scoped_lock lock(RecordedLock);
    const auto at = Recorded().find(path);
    if (at == Recorded().end())
        return std::nullopt;
    return at->second;
}

} // namespace

FileIdentities IdentitiesOf(const std::vector<std::string>& paths) {
    FileIdentities identities;
    for (const std::string& path : paths) {
        struct stat status {};
        // stat follows links, so an input given through a link is known by the file it leads to. A
        // path that cannot be looked up is left out.
        if (stat(path.c_str(), &status) == 0)
            identities.insert(IdentityOf(status));
    }
    return identities;
}

std::string OutputPathProblem(const std::string& path, const FileIdentities& inputs) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // Saved before lstat, which may change errno. ENOENT from stat with an lstat that succeeds
        // means a link whose target is missing.
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && lstat(path.c_str(), &link) == 0)
            return "is a link to nothing";
        if (error != ENOENT)
            return SystemReason(error);
        // A new name: its folder must be there, as it is not made.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        struct stat folderStatus {};
        if (stat(folder.empty() ? "." : folder.c_str(), &folderStatus) != 0)
            return SystemReason(errno);
        return {};
    }
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    if (inputs.contains(IdentityOf(status)))
        return "is one of the input files";
    return {};
}

std::string PathBelow(const std::string& path, const std::string& root) {
    // The character after root must be a slash: with root "/out", "/out/a" gives "a", but
    // "/outer/a" is not below it and falls to the lexical form, "../outer/a".
    if (path.size() > root.size() && path.starts_with(root) &&
        (root.ends_with('/') || path[root.size()] == '/'))
        return path.substr(root.size() + (root.ends_with('/') ? 0 : 1));
    return std::filesystem::path(path).lexically_relative(root).string();
}

void RecordOutputFolder(const std::string& path, const std::string& root, bool foldersMade) {
    const std::scoped_lock lock(RecordedLock);
    // The key is the path as spelled here, so Open finds it only under the same spelling. A second
    // record for a path replaces the first.
    Recorded()[path] = {root, foldersMade};
}

OutputFile::~OutputFile() {
    Discard();
}

bool OutputFile::Fail(const std::string& what, int error) {
    // The first reason stays, even if a later step fails as well. With an error of 0, what is the
    // whole reason.
    if (Failure.empty())
        Failure = error ? what + SystemReason(error) : what;
    Discard();
    return false;
}

bool OutputFile::Open(const std::string& path) {
    if (const std::optional<RecordedFolder> recorded = RecordedFolderOf(path))
        return OpenBelow(recorded->Root, PathBelow(path, recorded->Root), recorded->FoldersMade);
    Discard();
    Failure.clear();
    // No inputs are given here, so this repeats the other checks but not the one against input
    // files.
    if (const std::string problem = OutputPathProblem(path, {}); !problem.empty())
        return Fail(problem, 0);
    // Links are resolved first, so that the rename replaces the file a link leads to and leaves
    // the link.
    const std::filesystem::path target(ResolvedPath(path));
    const std::string folder = target.parent_path().string();
    const int descriptor =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return Fail("", errno);
    return Start(descriptor, target.filename().string());
}

bool OutputFile::OpenBelow(const std::string& root, const std::string& relative, bool makeFolders) {
    Discard();
    Failure.clear();
    const std::filesystem::path below = std::filesystem::path(relative).lexically_normal();
    if (!below.has_filename() || below.filename() == "..")
        return Fail("is no file's name below " + root, 0);
    std::string problem;
    const int folder = OpenFolderBelow(root, below.parent_path().string(), makeFolders, problem);
    if (folder < 0)
        return Fail(problem, 0);
    const std::string name = below.filename().string();
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(status.st_mode)) {
        // Start has not taken the folder over yet, so Discard would not close it.
        close(folder);
        return Fail(S_ISLNK(status.st_mode) ? "is a link (no link is followed in an output folder)"
                                            : "is not a regular file",
                    0);
    }
    return Start(folder, name);
}

// Makes the new file in the output's open folder, which it then holds.
bool OutputFile::Start(int folder, const std::string& name) {
    // Held from here on, so that Fail and Discard close it.
    Folder = folder;
    FinalName = name;
    Buffer.clear();
    // Only a name already taken is worth another try; any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = NameBeside(FinalName);
        Descriptor = openat(Folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (Descriptor >= 0) {
            TemporaryName = temporary;
            Written = Flushed = 0;
            Buffer.reserve(BufferSize);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return Fail("", errno);
}

bool OutputFile::WriteOut(const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(Descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Fail("", written < 0 ? errno : ENOSPC);
        data += written;
        size -= static_cast<std::size_t>(written);
        Written += static_cast<std::uint64_t>(written);
    }
    // The disk starts on what is written at each step, so that the sync before the rename
    // has little left to wait for.
    if (Written - Flushed >= FlushStep) {
        ::sync_file_range(Descriptor, static_cast<off_t>(Flushed),
                          static_cast<off_t>(Written - Flushed), SYNC_FILE_RANGE_WRITE);
        Flushed = Written;
    }
    return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
    if (Descriptor < 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // What is buffered goes out first, which keeps the bytes in order: with 200 KiB held and 100
    // KiB coming, the 200 are written and the 100 buffered.
    if (Buffer.size() + size > BufferSize) {
        if (!WriteOut(Buffer.data(), Buffer.size()))
            return false;
        Buffer.clear();
    }
    // A block as large as the buffer is written directly. The buffer is empty by now, since
    // anything in it would have pushed the sum over the limit.
    if (size >= BufferSize)
        return WriteOut(bytes, size);
    Buffer.insert(Buffer.end(), bytes, bytes + size);
    return true;
}

bool OutputFile::Commit() {
    if (Descriptor < 0)
        return false;
    if (!WriteOut(Buffer.data(), Buffer.size()))
        return false;
    Buffer.clear();
    // On the disk before it takes the output's name, so that a crash leaves the old output or
    // the whole new one, never an empty file under the name.
    if (fsync(Descriptor) != 0)
        return Fail("", errno);
    // Descriptor is reset before the result is checked, so that Discard does not close it a second
    // time.
    const int closed = close(Descriptor);
    Descriptor = -1;
    if (closed != 0)
        return Fail("", errno);
    if (renameat(Folder, TemporaryName.c_str(), Folder, FinalName.c_str()) != 0)
        return Fail("", errno);
    // With the name cleared, a later Discard has nothing to remove, and the reset Descriptor makes
    // Write and Commit return false until the next Open.
    TemporaryName.clear();
    close(Folder);
    Folder = -1;
    ++Committed;
    return true;
}

std::size_t OutputsCommitted() {
    return Committed;
}

void OutputFile::Discard() {
    if (Descriptor >= 0) {
        close(Descriptor);
        Descriptor = -1;
    }
    // Removed through Folder, which therefore is closed last. Each member is reset, so calling
    // this twice does no harm.
    if (!TemporaryName.empty()) {
        unlinkat(Folder, TemporaryName.c_str(), 0);
        TemporaryName.clear();
    }
    if (Folder >= 0) {
        close(Folder);
        Folder = -1;
    }
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string& problem) {
    OutputFile file;
    const bool written = file.Open(path) && file.Write(data, size) && file.Commit();
    // Read while file still exists; its destructor then discards whatever was left uncommitted.
    if (!written)
        problem = file.Problem();
    return written;
}

} // namespace qins
