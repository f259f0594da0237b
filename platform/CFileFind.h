#pragma once

#include <dirent.h>
#include <string>
#include <string_view>

namespace qins {

// The folder search: the entries of one folder whose names match a pattern, in the order the
// folder yields them. The pattern is "*" followed by the end a name must have ("*.qins"),
// matched without regard to case. Every kind of entry is found, sub-folders included.
class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search of folder. False when nothing matches, when the pattern does not begin
    // with '*' and when the folder cannot be read.
    bool FindFile(const std::string& folder, std::string_view pattern);
    // Makes the next match current. False when the match it made current is the last.
    bool FindNextFile();
    // The current match's name, without folder.
    const std::string& GetFileName() const { return Current; }
    // Ends the search.
    void Close();

private:
    // Reads the folder up to the next match, into Pending; false at the end.
    bool ReadAhead();

    DIR* Folder = nullptr;
    std::string Ending;
    std::string Current;
    std::string Pending;
    bool HasPending = false;
};

} // namespace qins
