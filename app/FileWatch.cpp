/*
 * Passes file system events through a single-shot timer, then looks at the path itself to choose
 * between the two signals.
 */
#include "app/FileWatch.h"

#include <QFileInfo>

namespace {

constexpr int QuietMilliseconds = 200;

} // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    Quiet.setSingleShot(true);
    Quiet.setInterval(QuietMilliseconds);
    // Each event restarts the timer: events at 0 and 150 ms give one report, at 350 ms.
    connect(&Watcher, &QFileSystemWatcher::fileChanged, &Quiet, qOverload<>(&QTimer::start));
    connect(&Quiet, &QTimer::timeout, this, &FileWatch::Settled);
}

void FileWatch::Watch(const QString& path) {
    Stop();
    Path = path;
    Watcher.addPath(path);
}

void FileWatch::Stop() {
    // A report still pending for the old path must not go out for the next one.
    Quiet.stop();
    if (!Watcher.files().isEmpty()) {
        Watcher.removePaths(Watcher.files());
    }
    Path.clear();
}

void FileWatch::Settled() {
    if (Path.isEmpty()) {
        return;
    }
    if (!QFileInfo::exists(Path)) {
        emit removed();
        return;
    }
    // A file written anew by renaming over it is a new file: watch that one.
    if (!Watcher.files().contains(Path)) {
        Watcher.addPath(Path);
    }
    emit changed();
}
