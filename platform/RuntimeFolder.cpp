#include "platform/RuntimeFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdlib.h> // mkdtemp
#include <system_error>

namespace qins {

PrivateRuntimeFolder::PrivateRuntimeFolder() {
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    if (named != nullptr && *named != '\0')
        return;
    WasEmpty = named != nullptr;
    std::string name = "/tmp/qins-runtime-XXXXXX";
    // Without a folder Qt falls back on its own and says so, which is no worse than before.
    if (mkdtemp(name.data()) == nullptr)
        return;
    Made = name;
    setenv("XDG_RUNTIME_DIR", Made.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
    if (Made.empty())
        return;
    WasEmpty ? setenv("XDG_RUNTIME_DIR", "", 1) : unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(Made, ignored);
}

} // namespace qins
