#include "app/window/PageCountWorker.h"

#include "browse/PageCount.h"
#include "sample/PageStore.h"

#include <memory>

PageCountWorker::PageCountWorker(QObject* parent) : QObject(parent) {}

PageCountWorker::~PageCountWorker() {
    Cancel();
}

void PageCountWorker::Cancel() {
    ++Generation;
    Counted.reset();
    // The count stops before its next page; one page read is the longest wait.
    Thread.request_stop();
    if (Thread.joinable()) {
        Thread.join();
    }
}

void PageCountWorker::Start(const std::string& path, std::int32_t kind) {
    Cancel();
    const std::uint64_t generation = Generation;
    Thread = std::jthread([this, path, kind, generation](std::stop_token stop) {
        auto store = std::make_unique<qins::PageStore>();
        const std::optional<std::int32_t> pages =
            qins::CountPages(*store, path, kind, [&stop] { return stop.stop_requested(); });
        if (!pages) {
            return;
        }
        // Back on the window's thread; dropped when another count has started since, and
        // with this object when it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, generation, count = *pages] {
                if (generation == Generation) {
                    Counted = count;
                    emit counted(count);
                }
            },
            Qt::QueuedConnection);
    });
}
