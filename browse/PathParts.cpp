#include "browse/PathParts.h"

#include <filesystem>
#include <system_error>

namespace qins {

namespace fs = std::filesystem;

std::string NameOfPath(std::string_view path) {
    return fs::path(path).filename().string();
}

std::string_view TitleOfName(std::string_view name) {
    // Not fs::path::stem: a file named ".qins" has the empty title, so that the title and the
    // kind's extension name it again in the folder list.
    return name.substr(0, name.rfind('.'));
}

std::string FolderOfPath(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    if (folder.is_absolute())
        return folder.string();
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // Without a current directory (it was removed) a relative folder is all there is.
    if (error)
        return folder.empty() ? "." : folder.string();
    return folder.empty() ? current.string() : (current / folder).string();
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

} // namespace qins
