#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <stdlib.h> // setenv
#include <sys/stat.h>
#include <unistd.h>

namespace qins {

std::string UsePrivateRuntimeFolder(const std::string& base) {
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    if (named != nullptr && *named != '\0')
        return {};
    std::string folder = base + "/qins-runtime-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // In a shared /tmp another user may have made the name first, or put a link there.
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid())
        return {};
    if ((status.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        return {};
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return folder;
}

} // namespace qins
