#pragma once

#include <string>

namespace qins {

// Qt keeps per-user runtime files in XDG_RUNTIME_DIR, which a desktop login provides; started
// without one (as root on a server, in CI, over ssh) it warns on every start. While one of
// these lives, such a process has a runtime folder of its own: made under /tmp with a fresh
// name and mode 0700 (mkdtemp), named in XDG_RUNTIME_DIR, and removed with what it holds when
// it ends. A runtime folder that is already named is left as it is. Make it before the Qt
// application object, while the program has one thread.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    // The folder made; empty when none was needed or none could be made.
    const std::string& Path() const { return Made; }

private:
    std::string Made;
    bool WasEmpty = false; // XDG_RUNTIME_DIR was set, to nothing
};

} // namespace qins
