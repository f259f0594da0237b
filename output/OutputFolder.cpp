#include "output/OutputFolder.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qins {
namespace {

namespace fs = std::filesystem;

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The folder name below the open folder at, never through a link; made first when it is not
// there and make is set. shown names it in a message.
int OpenStep(int at, const std::string& name, bool make, const std::string& shown,
             std::string& problem) {
    int descriptor = openat(at, name.c_str(), FolderFlags | O_NOFOLLOW);
    if (descriptor < 0 && errno == ENOENT && make) {
        if (mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) {
            problem = shown + ": " + std::strerror(errno);
            return -1;
        }
        descriptor = openat(at, name.c_str(), FolderFlags | O_NOFOLLOW);
    }
    if (descriptor >= 0)
        return descriptor;
    const int error = errno;
    struct stat status {};
    if (fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
        problem = "goes through the link " + shown + " (no link is followed in an output folder)";
    else if (error == ENOTDIR)
        problem = shown + " is not a folder";
    else
        problem = shown + ": " + std::strerror(error);
    return -1;
}

std::vector<std::string> PartsOf(const fs::path& path) {
    std::vector<std::string> parts;
    for (const fs::path& part : path.lexically_normal())
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    return parts;
}

} // namespace

std::string NameBeside(const std::string& finalName) {
    static std::atomic<unsigned> count{0};
    thread_local std::mt19937 random{std::random_device{}()};
    return "." + finalName + "." + std::to_string(getpid()) + "-" + std::to_string(++count) + "-" +
           std::to_string(random() % 1000000) + ".part";
}

int OpenFolderBelow(const std::string& root, const std::string& relative, bool makeFolders,
                    std::string& problem) {
    // The nearest folder of root that is there, and the parts of root to be made below it.
    fs::path top = fs::path(root.empty() ? "." : root).lexically_normal();
    std::vector<std::string> missing;
    int descriptor = -1;
    for (;;) {
        if (top.has_relative_path() && !top.has_filename())
            top = top.parent_path(); // "a/b/" names the folder a/b
        descriptor = open(top.empty() ? "." : top.c_str(), FolderFlags);
        if (descriptor >= 0 || errno != ENOENT || !makeFolders || !top.has_relative_path())
            break;
        missing.insert(missing.begin(), top.filename().string());
        top = top.parent_path();
    }
    if (descriptor < 0) {
        problem = (top.empty() ? std::string(".") : top.string()) + ": " + std::strerror(errno);
        return -1;
    }
    fs::path shown = top;
    const std::vector<std::string> below = PartsOf(relative);
    std::vector<std::string> steps = missing;
    steps.insert(steps.end(), below.begin(), below.end());
    for (const std::string& part : steps) {
        if (part == "..") {
            close(descriptor);
            problem = relative;
            problem.append(" leaves its folder ").append(root);
            return -1;
        }
        shown /= part;
        const int next = OpenStep(descriptor, part, makeFolders, shown.string(), problem);
        close(descriptor);
        if (next < 0)
            return -1;
        descriptor = next;
    }
    return descriptor;
}

OutputFolderLock::~OutputFolderLock() {
    if (Lock >= 0) {
        // Removed while it is held, so that no other run takes a lock on a file going away.
        unlinkat(Folder, Name.c_str(), 0);
        close(Lock);
    }
    if (Folder >= 0)
        close(Folder);
}

bool OutputFolderLock::Take(const std::string& folder, const std::string& name,
                            std::string& problem) {
    Folder = OpenFolderBelow(folder, "", true, problem);
    if (Folder < 0)
        return false;
    // A holder that is done removes the file after another run opened it: that run's lock
    // is then on a file no longer there, and it tries again on the one now at the name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        Lock = openat(Folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                      0666);
        struct stat opened {};
        if (Lock < 0 || fstat(Lock, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            problem = (fs::path(folder) / name).string();
            problem.append(": ").append(Lock < 0 ? std::strerror(errno) : "is not a regular file");
            break;
        }
        if (flock(Lock, LOCK_EX | LOCK_NB) != 0) {
            problem = folder;
            problem.append(" is in use by another run (").append(name).append(" is locked)");
            break;
        }
        struct stat named {};
        if (fstatat(Folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            Name = name;
            return true;
        }
        close(Lock);
        Lock = -1;
    }
    if (Lock >= 0)
        close(Lock);
    Lock = -1;
    return false;
}

} // namespace qins
