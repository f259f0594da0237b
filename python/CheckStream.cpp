/*
 * Checks the files on a background thread and hands the results over through a bounded queue. Run
 * adds to Waiting and sleeps on Taken while the queue is full; Next takes from the front and
 * sleeps on Delivered while it is empty. Lock guards the queue, Finished, Stop and Failure.
 */
#include "python/CheckStream.h"

namespace qins::python {

CheckStream::CheckStream(std::vector<dataset::FoundFile> files, const dataset::RunOptions& options)
    : Files(std::move(files)), Room(2 * dataset::JobCount(options.Jobs)),
      Runner([this, options] { Run(options); }) {}

CheckStream::~CheckStream() {
    {
        // Stop is set under Lock so that Run cannot miss the wake between testing it and going to
        // sleep, which would leave the join waiting forever.
        const std::lock_guard guard(Lock);
        Stop = true;
    }
    Taken.notify_all();
    Runner.join();
}

void CheckStream::Run(const dataset::RunOptions& options) {
    std::exception_ptr failure;
    try {
        dataset::RunInPathOrder(
            Files, options,
            [](dataset::Worker& worker, const dataset::FoundFile& file) {
                return dataset::CheckFile(worker, file);
            },
            [this](const dataset::FoundFile& file, dataset::FileCheck& check) {
                std::unique_lock lock(Lock);
                Taken.wait(lock, [this] { return Stop || Waiting.size() < Room; });
                // Leaving the run stops its workers.
                if (Stop)
                    throw Stopped{};
                Waiting.emplace_back(file, std::move(check));
                Delivered.notify_one();
            });
    } catch (const Stopped&) {
    } catch (...) {
        failure = std::current_exception();
    }
    const std::lock_guard guard(Lock);
    Finished = true;
    Failure = failure;
    Delivered.notify_all();
}

std::optional<CheckStream::Result> CheckStream::Next() {
    std::unique_lock lock(Lock);
    Delivered.wait(lock, [this] { return Finished || !Waiting.empty(); });
    if (Waiting.empty()) {
        // Results queued before a failure are given out first. The exchange clears the failure, so
        // it is rethrown once and later calls return none.
        if (const std::exception_ptr failure = std::exchange(Failure, nullptr))
            std::rethrow_exception(failure);
        return std::nullopt;
    }
    Result result = std::move(Waiting.front());
    Waiting.pop_front();
    Taken.notify_one();
    return result;
}

} // namespace qins::python
