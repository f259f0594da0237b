#include "output/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qins {
namespace {

constexpr std::size_t BufferSize = std::size_t{256} << 10;
constexpr std::uint64_t FlushStep = std::uint64_t{8} << 20;

std::atomic<std::size_t> Committed{0};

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

// A name beside the output that no other writer picks: the process, a count and a random part.
std::string TemporaryName(const std::string& finalPath) {
    static std::atomic<unsigned> count{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::filesystem::path target(finalPath);
    return (target.parent_path() /
            ("." + target.filename().string() + "." + std::to_string(getpid()) + "-" +
             std::to_string(++count) + "-" + std::to_string(random() % 1000000) + ".part"))
        .string();
}

} // namespace

FileIdentities IdentitiesOf(const std::vector<std::string>& paths) {
    FileIdentities identities;
    for (const std::string& path : paths) {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0)
            identities.insert(IdentityOf(status));
    }
    return identities;
}

std::string OutputPathProblem(const std::string& path, const FileIdentities& inputs) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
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

OutputFile::~OutputFile() {
    Discard();
}

bool OutputFile::Fail(const std::string& what, int error) {
    if (Failure.empty())
        Failure = error ? what + SystemReason(error) : what;
    Discard();
    return false;
}

bool OutputFile::Open(const std::string& path) {
    Discard();
    Failure.clear();
    Buffer.clear();
    if (const std::string problem = OutputPathProblem(path, {}); !problem.empty())
        return Fail(problem, 0);
    FinalPath = ResolvedPath(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(FinalPath);
        Descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (Descriptor >= 0) {
            TemporaryPath = name;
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
    if (Buffer.size() + size > BufferSize) {
        if (!WriteOut(Buffer.data(), Buffer.size()))
            return false;
        Buffer.clear();
    }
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
    const int closed = close(Descriptor);
    Descriptor = -1;
    if (closed != 0)
        return Fail("", errno);
    if (rename(TemporaryPath.c_str(), FinalPath.c_str()) != 0)
        return Fail("", errno);
    TemporaryPath.clear();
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
    if (!TemporaryPath.empty()) {
        unlink(TemporaryPath.c_str());
        TemporaryPath.clear();
    }
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string& problem) {
    OutputFile file;
    const bool written = file.Open(path) && file.Write(data, size) && file.Commit();
    if (!written)
        problem = file.Problem();
    return written;
}

} // namespace qins
