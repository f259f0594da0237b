#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

// Work of the window's on a thread of its own, so that the window never waits for it. One task
// is current at a time: Start and Cancel ask the one that runs to stop at its next file or page
// and leave it to end by itself, so that a key step is never held up. What a task posts back
// runs on this object's thread, queued, and only while the task is still current. A thread is
// joined as soon as its work has returned, and those still ending are stopped and waited for
// when this goes, so that no work outlives what it posts to.
class BackgroundTask : public QObject {
    Q_OBJECT

public:
    // What the work of one task is handed on its thread.
    class Run {
    public:
        // Set when the task is cancelled or replaced, or this goes; the core's loops poll it,
        // and it is notified for work that waits for it.
        std::atomic<bool>& Stop() const { return Stopped; }
        // Tells what this task posts from what a later one does.
        std::uint64_t Generation() const { return Number; }
        // Runs deliver on the thread of the BackgroundTask (the window's), queued; dropped when
        // the task was cancelled or replaced before it comes, or the BackgroundTask is gone.
        template <class Deliver> void Post(Deliver deliver) const {
            QMetaObject::invokeMethod(
                &Task,
                [task = &Task, generation = Number, deliver = std::move(deliver)]() mutable {
                    if (task->Current(generation))
                        deliver();
                },
                Qt::QueuedConnection);
        }

    private:
        friend class BackgroundTask;
        Run(BackgroundTask& task, std::atomic<bool>& stopped, std::uint64_t generation)
            : Task(task), Stopped(stopped), Number(generation) {}
        BackgroundTask& Task;
        std::atomic<bool>& Stopped;
        std::uint64_t Number;
    };

    explicit BackgroundTask(QObject* parent = nullptr);
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() override;

    // Cancels the task that runs and starts work(run) on a thread of its own.
    template <class Work> void Start(Work work) {
        Cancel();
        Threads.emplace_back([this, generation = Generation,
                              work = std::move(work)](const std::stop_token& stop) mutable {
            {
                std::atomic<bool> stopped = false;
                const std::stop_callback heed(stop, [&stopped] {
                    stopped = true;
                    stopped.notify_all();
                });
                // The work and what it holds go before the thread says it has ended, so that
                // joining it takes no time.
                Work own = std::move(work);
                own(Run(*this, stopped, generation));
            }
            Ended();
        });
    }
    void Cancel();
    // Whether what a task of this generation posts is still wanted.
    bool Current(std::uint64_t generation) const { return generation == Generation; }
    // The threads started and not yet joined: those that run and those whose end is on its way.
    std::size_t ThreadsHeld() const { return Threads.size(); }

private:
    // On the task's thread, its last step: asks this object's thread to join it.
    void Ended();
    void Join(std::thread::id thread);

    std::vector<std::jthread> Threads;
    std::uint64_t Generation = 0;
};
