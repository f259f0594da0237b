/*
 * Redraws a single terminal line in place from the tallies it is given, measuring rate and time
 * left from the object's construction. Update draws and Finish erases; after a Finish that erased
 * a line, later updates draw nothing.
 */
#include "dataset/engine/Progress.h"

#include <unistd.h>

namespace qins::dataset {

ProgressLine::ProgressLine(bool on, std::size_t totalFiles, std::FILE* out)
    : On(on), Total(totalFiles), Out(out) {}

bool ProgressLine::Wanted(bool quiet) {
    return !quiet && ::isatty(STDERR_FILENO) == 1;
}

void ProgressLine::Update(const Tally& tally) {
    if (!On)
        return;
    const Clock::time_point now = Clock::now();
    // Drawn is tested first so that the first update draws at once.
    if (Drawn && now - LastDrawn < std::chrono::milliseconds(100))
        return;
    LastDrawn = now;
    Drawn = true;
    const double seconds = std::chrono::duration<double>(now - Start).count();
    const double megabytes = static_cast<double>(tally.Bytes) / 1e6;
    const double rate = seconds > 0 ? megabytes / seconds : 0.0;
    std::fprintf(Out, "\r%zu/%zu files, %lld pages, %.1f MB, %.1f MB/s", tally.Files, Total,
                 static_cast<long long>(tally.Pages), megabytes, rate);
    if (tally.Files > 0 && tally.Files < Total) {
        // Assumes the remaining files take as long on average: 10 of 40 files in 20 seconds leaves
        // 60, shown as 1:00.
        const double left =
            seconds * static_cast<double>(Total - tally.Files) / static_cast<double>(tally.Files);
        const auto whole = static_cast<long long>(left);
        std::fprintf(Out, ", %lld:%02lld left", whole / 60, whole % 60);
    }
    // Erase what a longer earlier line left to the right.
    std::fputs("\x1b[K", Out);
    std::fflush(Out);
}

void ProgressLine::Finish() {
    if (!Drawn)
        return;
    std::fputs("\r\x1b[K", Out);
    std::fflush(Out);
    // Makes a second Finish, such as the destructor's, do nothing.
    Drawn = false;
    On = false;
}

} // namespace qins::dataset
