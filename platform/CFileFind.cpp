/*
 * Keeps the search one match ahead of the caller: ReadAhead fetches a name into Pending, and
 * FindNextFile moves it into Current before looking for another. FindFile only fills Pending, so
 * FindNextFile must run before GetFileName is read. With matches a and b, FindFile returns true,
 * then FindNextFile returns true (a) and false (b).
 */
#include "platform/CFileFind.h"

#include "platform/AsciiCase.h"

#include <cstring>

namespace qins {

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
    // The swap must come first, since ReadAhead overwrites Pending.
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
        if (EndsWithIgnoringAsciiCase(name, Ending)) {
            Pending.assign(name);
            return true;
        }
    }
    return false;
}

} // namespace qins
