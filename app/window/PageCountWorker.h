#pragma once

#include "app/window/BackgroundTask.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

// Counts the pages of the file shown in a thread of its own, with a page store of its own, so
// that the window never waits for it. Start cancels the count that runs; only the count of the
// last file started is reported.
class PageCountWorker : public QObject {
    Q_OBJECT

public:
    explicit PageCountWorker(QObject* parent = nullptr);

    void Start(const std::string& path, std::int32_t kind);
    void Cancel();
    // The count of the file last started, once known.
    std::optional<std::int32_t> Count() const { return Counted; }

signals:
    void counted(std::int32_t pages);

private:
    BackgroundTask Task;
    std::optional<std::int32_t> Counted;
};
