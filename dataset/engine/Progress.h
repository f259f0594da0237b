#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace qins::dataset {

// What the workers have done so far, for the progress line.
struct Tally {
    std::size_t Files = 0;
    std::int64_t Pages = 0;
    std::uint64_t Bytes = 0;
};

// One line on standard error, redrawn at most ten times a second: files done of total, pages,
// MB read, MB/s and the time left. Draws nothing when off (standard error not a terminal, or
// quiet), and leaves no trace of itself when finished.
class ProgressLine {
public:
    ProgressLine(bool on, std::size_t totalFiles, std::FILE* out = stderr);
    ~ProgressLine() { Finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Redraws the line when a tenth of a second has passed since the last drawing.
    void Update(const Tally& tally);
    // Clears the line.
    void Finish();

    // Whether a progress line belongs on standard error: a terminal, and not quiet.
    static bool Wanted(bool quiet);

private:
    using Clock = std::chrono::steady_clock;

    bool On;
    bool Drawn = false;
    std::size_t Total;
    std::FILE* Out;
    Clock::time_point Start = Clock::now();
    Clock::time_point LastDrawn{};
};

} // namespace qins::dataset
