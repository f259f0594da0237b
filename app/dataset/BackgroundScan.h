#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// A scan of the dataset windows on a thread of its own, which the window never waits for:
// Cancel asks it to stop at its next file or page and leaves it to end by itself, so that a
// key step that shows another folder is never held up; what a cancelled scan still posts back
// is dropped by its generation. A scan that ended is joined at the next start or cancel; those
// still ending are waited for when this goes.
class BackgroundScan {
public:
    BackgroundScan() = default;
    BackgroundScan(const BackgroundScan&) = delete;
    BackgroundScan& operator=(const BackgroundScan&) = delete;
    ~BackgroundScan() { Cancel(); }

    // Cancels the scan that runs and starts work(stop, generation) on a thread: stop is set
    // when it is cancelled.
    template <class Work> void Start(Work work) {
        Cancel();
        auto stop = std::make_shared<std::atomic<bool>>(false);
        auto ended = std::make_shared<std::atomic<bool>>(false);
        Stop = stop;
        Ended = ended;
        Thread =
            std::jthread([work = std::move(work), stop, ended, generation = Generation]() mutable {
                work(*stop, generation);
                *ended = true;
            });
    }

    void Cancel() {
        if (Stop)
            *Stop = true;
        Stop.reset();
        ++Generation;
        if (Thread.joinable())
            Ending.push_back({std::move(Thread), std::move(Ended)});
        // Joining a thread that ended takes no time.
        std::erase_if(Ending, [](const Running& running) { return running.Ended->load(); });
    }

    // Whether what a scan of this generation posts back is still wanted.
    bool Current(std::uint64_t generation) const { return generation == Generation; }

private:
    struct Running {
        std::jthread Thread;
        std::shared_ptr<std::atomic<bool>> Ended;
    };
    std::shared_ptr<std::atomic<bool>> Stop;
    std::shared_ptr<std::atomic<bool>> Ended;
    std::jthread Thread;
    std::vector<Running> Ending;
    std::uint64_t Generation = 0;
};
