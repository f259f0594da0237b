// The window's background task: what it posts arrives on the window's thread and only while
// it is current, and no thread outlives its work, whether the task ends, is cancelled or
// replaced, or its owner goes first. A task's thread marks its own end, so that each test
// waits for that event and never for a time.

#include "app/window/BackgroundTask.h"

#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/EventWait.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

using qins::apptest::EventWaitMs;

namespace {

// Counts the threads that ended among those marked: a mark goes with its thread, after all the
// thread's work, so by then whatever it posted is queued.
class ThreadEnds {
public:
    // On a task's thread.
    void MarkThisThread() {
        struct Mark {
            ThreadEnds* Ends = nullptr;
            ~Mark() {
                if (Ends != nullptr)
                    Ends->CountOne();
            }
        };
        thread_local Mark mark;
        mark.Ends = this;
    }
    std::size_t Ended() {
        const std::lock_guard lock(Mutex);
        return Count;
    }
    // Whether count marked threads have ended; false only when one hangs.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, std::chrono::milliseconds(EventWaitMs),
                                [&] { return Count >= count; });
    }

private:
    void CountOne() {
        const std::lock_guard lock(Mutex);
        ++Count;
        Changed.notify_all();
    }
    std::mutex Mutex;
    std::condition_variable Changed;
    std::size_t Count = 0;
};

// Runs what the threads that ended have posted to task.
void DeliverPosted(BackgroundTask& task) {
    QCoreApplication::sendPostedEvents(&task);
}

} // namespace

class BackgroundTaskTest : public QObject {
    Q_OBJECT

private slots:
    void aResultArrivesOnTheWindowsThreadAndItsThreadIsJoined();
    void onlyTheLastOfManyTasksInARowDeliversAndNoThreadStays();
    void aCancelledTaskDeliversNothingAndItsThreadIsJoinedWhenItEnds();
    void anOwnerThatGoesFirstStopsAndJoinsItsTaskAndGetsNothing();
};

void BackgroundTaskTest::aResultArrivesOnTheWindowsThreadAndItsThreadIsJoined() {
    BackgroundTask task;
    ThreadEnds ends;
    std::thread::id workedOn;
    std::vector<std::thread::id> deliveredOn;
    task.Start([&](const BackgroundTask::Run& run) {
        ends.MarkThisThread();
        workedOn = std::this_thread::get_id();
        run.Post([&] { deliveredOn.push_back(std::this_thread::get_id()); });
    });
    QVERIFY(ends.WaitFor(1));
    QVERIFY(deliveredOn.empty()); // queued, never run on the task's thread
    DeliverPosted(task);
    QCOMPARE(deliveredOn, std::vector{std::this_thread::get_id()});
    QVERIFY(workedOn != std::this_thread::get_id());
    // Joined once it ended, with no other start or cancel.
    QCOMPARE(task.ThreadsHeld(), std::size_t{0});
}

void BackgroundTaskTest::onlyTheLastOfManyTasksInARowDeliversAndNoThreadStays() {
    BackgroundTask task;
    ThreadEnds ends;
    constexpr int Tasks = 64;
    std::vector<int> delivered;
    for (int k = 0; k < Tasks; ++k) {
        task.Start([&ends, &delivered, k](const BackgroundTask::Run& run) {
            ends.MarkThisThread();
            // Each but the last runs until the next one starts, and still posts.
            if (k + 1 < Tasks)
                run.Stop().wait(false);
            run.Post([&delivered, k] { delivered.push_back(k); });
        });
    }
    QVERIFY(ends.WaitFor(Tasks));
    DeliverPosted(task);
    QCOMPARE(delivered, std::vector{Tasks - 1});
    QCOMPARE(task.ThreadsHeld(), std::size_t{0});
}

void BackgroundTaskTest::aCancelledTaskDeliversNothingAndItsThreadIsJoinedWhenItEnds() {
    BackgroundTask task;
    ThreadEnds ends;
    int delivered = 0;
    std::latch posted(1);
    task.Start([&](const BackgroundTask::Run& run) {
        ends.MarkThisThread();
        run.Post([&delivered] { ++delivered; });
        posted.count_down();
        run.Stop().wait(false);
        run.Post([&delivered] { ++delivered; });
    });
    // What it posted while current is still queued when the cancel comes.
    posted.wait();
    task.Cancel();
    QVERIFY(ends.WaitFor(1));
    DeliverPosted(task);
    QCOMPARE(delivered, 0);
    QCOMPARE(task.ThreadsHeld(), std::size_t{0});
}

void BackgroundTaskTest::anOwnerThatGoesFirstStopsAndJoinsItsTaskAndGetsNothing() {
    ThreadEnds ends;
    int delivered = 0;
    {
        BackgroundTask task;
        task.Start([&](const BackgroundTask::Run& run) {
            ends.MarkThisThread();
            // Runs until its owner goes.
            run.Stop().wait(false);
            run.Post([&delivered] { ++delivered; });
        });
    }
    // Its thread had ended when the owner was gone.
    QCOMPARE(ends.Ended(), std::size_t{1});
    QCoreApplication::sendPostedEvents();
    QCOMPARE(delivered, 0);
}

QINS_APP_TEST_MAIN(BackgroundTaskTest)
#include "BackgroundTaskTest.moc"
