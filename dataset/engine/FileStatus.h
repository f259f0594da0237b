#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qins::dataset {

// What reading a file whole found, worst last.
enum class FileStatus { Sound, Damaged, Unreadable };

// "sound", "damaged" or "unreadable".
std::string_view StatusName(FileStatus status);

// How many files of a run came out which way.
struct StatusCounts {
    std::array<std::int64_t, 3> Files{};

    void Add(FileStatus status) { ++Files[static_cast<std::size_t>(status)]; }
    std::int64_t Of(FileStatus status) const { return Files[static_cast<std::size_t>(status)]; }
    // 0 when every file is sound, 1 when a page is damaged and every file could be opened, 2
    // when a file could not be opened.
    int ExitStatus() const;
};

} // namespace qins::dataset
