#pragma once

#include "dataset/engine/Worker.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qins::dataset {

class ProgressLine;

namespace detail {

// What the workers of a run have done so far.
struct WorkDone {
    std::size_t Files = 0;
    std::int64_t Pages = 0;
    std::uint64_t Bytes = 0;
    void Count(const Worker& worker) {
        ++Files;
        Pages += worker.Pages;
        Bytes += worker.Bytes;
    }
};

// The progress line of a run. The line's own header stays out of the run's, which every caller
// of a run includes, beside tallies of its own.
class RunProgress {
public:
    RunProgress(bool on, std::size_t files);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;
    void Update(const WorkDone& done);

private:
    std::unique_ptr<ProgressLine> Line;
};

} // namespace detail
} // namespace qins::dataset
