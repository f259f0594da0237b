#pragma once

#include <functional>
#include <string>

namespace qins {

// How an output was made from the file it copies.
enum class CopyMade { Reflink, Copy, HardLink };

// Makes root/relative a copy of the open regular file source, whole or not at all, with no link
// followed below root (relative's folders are made as needed, its name must be new or a regular
// file): a reflink that shares the source's blocks (FICLONE) where the file system supports
// it, else a copy in the kernel (copy_file_range), else read and written. With hardLink set it
// is a hard link to the source's own inode instead, made from the descriptor (never from a
// path that may meanwhile name another file), refused across file systems. The new name is made
// beside the output first, checked to be the source's copy or link, synced, and renamed into
// place only when recheck (called last) returns no problem. False, with the reason in problem,
// when any of it fails: nothing is then left at the output's name that was not there.
bool CopyFileBelow(const std::string& root, const std::string& relative, int source, bool hardLink,
                   const std::function<std::string()>& recheck, CopyMade& made,
                   std::string& problem);

} // namespace qins
