#pragma once

#include <string>

namespace qins {

// The folder at root, opened as it is named (a link in root itself is the caller's choice),
// then each folder of relative below it, opened without following a link and made (mkdirat)
// when it is not there and makeFolders is set; root itself is made too then. A link below root
// never takes a write out of it. The descriptor (close-on-exec), or -1 with the reason.
int OpenFolderBelow(const std::string& root, const std::string& relative, bool makeFolders,
                    std::string& problem);

// The name of a new file beside the output named finalName, which no other writer picks (the
// process, a count and a random part), hidden and ending in ".part" so that it reads as
// unfinished.
std::string NameBeside(const std::string& finalName);

// A lock file in an output folder that one writer holds at a time (flock), made there without
// following a link and removed when the holder is done, so that two runs never write one
// folder's files at once.
class OutputFolderLock {
public:
    OutputFolderLock() = default;
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;
    ~OutputFolderLock();

    // Takes the lock named name in folder, making the folder when it is not there. False, with
    // the reason, when another holds it or it cannot be made.
    bool Take(const std::string& folder, const std::string& name, std::string& problem);

private:
    int Folder = -1;
    int Lock = -1;
    std::string Name;
};

} // namespace qins
