#include "dataset/engine/FileSearch.h"

#include "output/StopSignals.h"
#include "platform/AsciiCase.h"
#include "sample/FileKind.h"
#include "sample/PageStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {
namespace {

bool NamesSampleFile(std::string_view name) {
    return EndsWithIgnoringAsciiCase(name, ".qins") || EndsWithIgnoringAsciiCase(name, ".qinl");
}

std::string Join(const std::string& folder, const char* name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

class Finder {
public:
    Finder(const FileSearch& search, std::vector<FoundFile>& files)
        : Search(search), Files(files) {}

    void AddPath(const std::string& path) {
        struct stat status {};
        if (!path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            AddFolder(path);
        else
            AddFile(path);
    }

private:
    void AddFile(std::string path, std::string problem = {}) {
        const std::int32_t kind =
            Search.Kind ? *Search.Kind : FileKindFromPath(path).value_or(QINS);
        Files.push_back({std::move(path), kind, std::move(problem)});
    }

    // Folders waiting to be listed are kept in a list, not on the call stack, so that a deep
    // tree cannot exhaust it.
    void AddFolder(const std::string& top) {
        std::vector<std::string> pending{top};
        while (!pending.empty()) {
            const std::string folder = std::move(pending.back());
            pending.pop_back();
            ListFolder(folder, pending);
        }
    }

    void ListFolder(const std::string& folder, std::vector<std::string>& pending) {
        DIR* listing = ::opendir(folder.c_str());
        if (!listing) {
            AddFile(folder, std::string("cannot read the folder: ") + std::strerror(errno));
            return;
        }
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(listing);
            if (!entry) {
                if (errno != 0)
                    AddFile(folder, std::string("cannot read the folder: ") + std::strerror(errno));
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const bool matches = NamesSampleFile(name);
            if (!matches && !Search.Recursive)
                continue;
            std::string path = Join(folder, entry->d_name);
            // A symbolic link is never descended into: it is a file to the reader.
            if (Search.Recursive && IsFolder(*entry, path))
                pending.push_back(std::move(path));
            else if (matches)
                AddFile(std::move(path));
        }
        ::closedir(listing);
    }

    static bool IsFolder(const dirent& entry, const std::string& path) {
        if (entry.d_type != DT_UNKNOWN)
            return entry.d_type == DT_DIR;
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }

    const FileSearch& Search;
    std::vector<FoundFile>& Files;
};

// The list's bytes, piece by piece as they come (a pipe or a FIFO may wait for its writer),
// from a descriptor owned while it is read.
class ListSource {
public:
    explicit ListSource(int descriptor) : Descriptor(descriptor) {}
    ~ListSource() {
        if (Descriptor != STDIN_FILENO)
            ::close(Descriptor);
    }
    ListSource(const ListSource&) = delete;
    ListSource& operator=(const ListSource&) = delete;

    // The next bytes, none at the end; -1 on an error, with errno. A signal that is to stop
    // the command ends the wait.
    ssize_t Read(char* buffer, std::size_t size) {
        for (;;) {
            ThrowIfStopped();
            const ssize_t got = ::read(Descriptor, buffer, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int Descriptor;
};

bool ReadList(const std::string& name, char separator, std::vector<std::string>& paths,
              std::string& problem) {
    int descriptor = STDIN_FILENO;
    if (name != "-") {
        // A list names paths; it is read as bytes whatever it is (a FIFO serves a script), but
        // a folder would read as empty.
        struct stat status {};
        if (::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            problem = "cannot read the list " + name + ": it is a folder";
            return false;
        }
        // A FIFO waits here for its writer, until a signal that is to stop the command.
        while ((descriptor = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC)) < 0 &&
               errno == EINTR)
            ThrowIfStopped();
        if (descriptor < 0) {
            problem = "cannot read the list " + name + ": " + std::strerror(errno);
            return false;
        }
    }
    ListSource source(descriptor);
    std::vector<char> buffer(std::size_t{1} << 16);
    std::size_t line = 1;
    std::string path;
    for (;;) {
        const ssize_t got = source.Read(buffer.data(), buffer.size());
        if (got < 0) {
            problem = "cannot read the list " + name + ": " + std::strerror(errno);
            return false;
        }
        if (got == 0) {
            // The last entry needs no separator after it.
            if (!path.empty())
                paths.push_back(std::move(path));
            return true;
        }
        for (const char byte : std::string_view(buffer.data(), static_cast<std::size_t>(got))) {
            if (byte != separator) {
                // No path holds a NUL: one in a line means a list separated by NULs read
                // without -0, or a damaged list, and the path before it would be read in its
                // stead.
                if (byte == '\0') {
                    problem = "the list " + name + " holds a NUL byte in line " +
                              std::to_string(line) + " (a list separated by NULs needs -0)";
                    return false;
                }
                if (path.size() == LongestListEntry) {
                    problem = "the list " + name + ": " + (separator == '\0' ? "entry " : "line ") +
                              std::to_string(line) + " is longer than " +
                              std::to_string(LongestListEntry) + " bytes";
                    return false;
                }
                path += byte;
                continue;
            }
            ++line;
            if (!path.empty())
                paths.push_back(std::move(path));
            path.clear();
        }
    }
}

} // namespace

bool FindSampleFiles(const FileSearch& search, std::vector<FoundFile>& files,
                     std::string& problem) {
    std::vector<std::string> paths = search.Paths;
    for (const std::string& list : search.Lists)
        if (!ReadList(list, search.NullSeparated ? '\0' : '\n', paths, problem))
            return false;
    Finder finder(search, files);
    for (const std::string& path : paths)
        finder.AddPath(path);
    // std::string compares its bytes as unsigned values: the byte order of the paths.
    std::sort(files.begin(), files.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.Path < b.Path; });
    return true;
}

} // namespace qins::dataset
