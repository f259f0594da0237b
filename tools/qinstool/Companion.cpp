/*
 * Hands drawing commands to a separate program that replaces this process, after RenderWithoutQt
 * has had the first chance at render. A successful execv does not return, so RunInCompanion
 * returns only on failure, with 2.
 */
#include "tools/qinstool/Companion.h"

#include "tools/qinstool/QtFreeRender.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace qins {
namespace {

constexpr const char* CompanionName = "qinstool-draw";

// Follows the link to the running executable, so starting it through a symbolic link still gives
// the real folder; an empty path means failure.
std::filesystem::path OwnFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

} // namespace

int RunInCompanion(char** argv) {
    const std::filesystem::path folder = OwnFolder();
    if (folder.empty()) {
        std::cerr << "qinstool: cannot find " << CompanionName
                  << ": the folder of qinstool is not known\n";
        return 2;
    }
    // From /usr/bin this tries /usr/bin first, then /usr/bin/../libexec/qinsview. The first
    // executable candidate decides: if execv fails on it, the next is not tried.
    for (const std::filesystem::path& candidate :
         {folder / CompanionName, folder / ".." / "libexec" / "qinsview" / CompanionName}) {
        if (::access(candidate.c_str(), X_OK) != 0)
            continue;
        ::execv(candidate.c_str(), argv);
        std::cerr << "qinstool: cannot run " << candidate.string() << ": " << std::strerror(errno)
                  << '\n';
        return 2;
    }
    std::cerr << "qinstool: " << argv[1] << " needs " << CompanionName << ", which is neither in "
              << folder.string() << " nor in " << (folder / ".." / "libexec" / "qinsview").string()
              << '\n';
    return 2;
}

int RunDrawingCommand(char** argv, const std::vector<std::string>& args) {
    // An empty result means render was not handled here, so the untouched argv goes to the
    // companion.
    if (!args.empty() && args[0] == "render")
        if (const std::optional<int> status =
                RenderWithoutQt(std::vector<std::string>(args.begin() + 1, args.end())))
            return *status;
    return RunInCompanion(argv);
}

} // namespace qins
