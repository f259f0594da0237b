#include "app/window/BackgroundTask.h"

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {}

BackgroundTask::~BackgroundTask() {
    // All asked to stop first, so that they end side by side.
    Cancel();
    Threads.clear();
}

void BackgroundTask::Cancel() {
    ++Generation;
    for (std::jthread& thread : Threads)
        thread.request_stop();
}

void BackgroundTask::Ended() {
    QMetaObject::invokeMethod(
        this, [this, thread = std::this_thread::get_id()] { Join(thread); }, Qt::QueuedConnection);
}

void BackgroundTask::Join(std::thread::id thread) {
    // Its work has returned: the thread only has to end.
    std::erase_if(Threads, [thread](const std::jthread& held) { return held.get_id() == thread; });
}
