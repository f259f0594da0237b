/*
 * Runs a page count as a background task and keeps its result until the next Start or Cancel
 * clears it.
 */
#include "app/window/PageCountWorker.h"

#include "browse/PageCount.h"
#include "sample/PageStore.h"

#include <memory>

PageCountWorker::PageCountWorker(QObject* parent) : QObject(parent) {}

void PageCountWorker::Cancel() {
    // The count stops before its next page.
    Task.Cancel();
    Counted.reset();
}

void PageCountWorker::Start(const std::string& path, std::int32_t kind) {
    Counted.reset();
    Task.Start([this, path, kind](const BackgroundTask::Run& run) {
        auto store = std::make_unique<qins::PageStore>();
        const std::optional<std::int32_t> pages =
            qins::CountPages(*store, path, kind, [&run] { return run.Stop().load(); });
        // A count that yields no value posts nothing, so Count() stays empty and no signal comes.
        if (pages) {
            run.Post([this, count = *pages] {
                // Stored before the signal, so a slot that calls Count() gets this number.
                Counted = count;
                emit counted(count);
            });
        }
    });
}
