#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qins::dataset {

// Where the sample files of a run come from.
struct FileSearch {
    // Each a sample file (of any name) or a folder, which stands for its entries whose names end
    // in ".qins" or ".qinl" without regard to case.
    std::vector<std::string> Paths;
    // Files that name more paths, one a line ("-" is standard input), each of at most
    // LongestListEntry bytes; folders in them are expanded like folder paths.
    std::vector<std::string> Lists;
    bool NullSeparated = false;       // the lists separate their paths by NUL bytes, not new lines
    bool Recursive = false;           // descend into sub-folders, never through a symbolic link
    std::optional<std::int32_t> Kind; // QINS or QINL for every file, whatever its extension
};

// The longest path a list may name, in bytes: the system's own limit on a path.
inline constexpr std::size_t LongestListEntry = 4096;

// One file to read.
struct FoundFile {
    std::string Path; // the folder as given, "/", the name
    std::int32_t Kind = 0;
    // Set when the entry is known to be unreadable before it is opened (a folder that cannot be
    // listed): why. Everything else is left to the reader, which refuses folders, FIFOs and
    // devices without blocking.
    std::string Problem;
};

// Every file that the search names, from every path and list together, in byte order of their
// paths; a path named twice is there twice. False, with problem, only when a list cannot be
// read: everything found unreadable is a FoundFile with its Problem or fails when opened.
bool FindSampleFiles(const FileSearch& search, std::vector<FoundFile>& files, std::string& problem);

} // namespace qins::dataset
