#include "browse/PathParts.h"

#include <filesystem>
#include <system_error>

namespace qins {

std::string_view NameOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view TitleOfName(std::string_view name) {
    return name.substr(0, name.rfind('.'));
}

std::string FolderOfPath(const std::string& path) {
    std::string folder = path.substr(0, path.size() - NameOfPath(path).size());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.starts_with('/'))
        return folder;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // Without a current directory (it was removed) a relative folder is all there is.
    if (error)
        return folder.empty() ? "." : folder;
    return folder.empty() ? current.string() : PathInFolder(current.string(), folder);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace qins
