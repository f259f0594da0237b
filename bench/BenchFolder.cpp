/*
 * Makes the program's temporary folder once, on first use, and removes it on a normal exit through
 * the static optional's destructor or, on an uncaught exception, through a terminate handler.
 */
#include "bench/BenchFolder.h"

#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <exception>
#include <optional>

namespace qins::bench {
namespace {

std::optional<testkit::TempFolder>& Folder() {
    static std::optional<testkit::TempFolder> folder;
    return folder;
}

std::terminate_handler Previous = nullptr;

// An uncaught exception unwinds nothing: the folder is removed here, then the usual report.
[[noreturn]] void RemoveAndTerminate() {
    Folder().reset();
    if (Previous != nullptr)
        Previous();
    // A terminate handler must not return, even with no earlier handler to call.
    std::abort();
}

} // namespace

const std::filesystem::path& BenchFolder() {
    // The lambda runs once, so Previous never holds RemoveAndTerminate, which would then call
    // itself without end.
    static const std::filesystem::path& path = []() -> const std::filesystem::path& {
        Folder().emplace();
        Previous = std::set_terminate(RemoveAndTerminate);
        return Folder()->Path();
    }();
    return path;
}

std::filesystem::path BenchSubfolder(const std::string& name) {
    std::filesystem::path folder = BenchFolder() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace qins::bench
