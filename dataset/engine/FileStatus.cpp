/*
 * Gives each status its word, and a run's tallies one exit status.
 */
#include "dataset/engine/FileStatus.h"

namespace qins::dataset {

std::string_view StatusName(FileStatus status) {
    switch (status) {
    case FileStatus::Sound:
        return "sound";
    case FileStatus::Damaged:
        return "damaged";
    case FileStatus::Unreadable:
        return "unreadable";
    }
    return "";
}

int StatusCounts::ExitStatus() const {
    // Tested first: 5 damaged files and 1 unreadable one give 2, not 1.
    if (Of(FileStatus::Unreadable) > 0)
        return 2;
    return Of(FileStatus::Damaged) > 0 ? 1 : 0;
}

} // namespace qins::dataset
