#include "platform/CFileFind.h"

#include <cstring>

namespace qins {

namespace {
// Case is ignored for ASCII letters only, whatever the locale: names are bytes.
bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size())
        return false;
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    const std::string_view tail = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (fold(static_cast<unsigned char>(tail[i])) !=
            fold(static_cast<unsigned char>(ending[i])))
            return false;
    }
    return true;
}
} // namespace

bool CFileFind::FindFile(const std::string& folder, std::string_view pattern) {
    Close();
    if (pattern.empty() || pattern.front() != '*')
        return false;
    Ending = pattern.substr(1);
    Folder = ::opendir(folder.c_str());
    if (!Folder)
        return false;
    HasPending = ReadAhead();
    return HasPending;
}

bool CFileFind::FindNextFile() {
    if (!HasPending)
        return false;
    Current.swap(Pending);
    HasPending = ReadAhead();
    return HasPending;
}

void CFileFind::Close() {
    if (Folder)
        ::closedir(Folder);
    Folder = nullptr;
    HasPending = false;
}

bool CFileFind::ReadAhead() {
    // A read error ends the search like the end of the folder: what was found is kept.
    while (const dirent* entry = ::readdir(Folder)) {
        const std::string_view name(entry->d_name, std::strlen(entry->d_name));
        if (EndsWithIgnoringCase(name, Ending)) {
            Pending.assign(name);
            return true;
        }
    }
    return false;
}

} // namespace qins
