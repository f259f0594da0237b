#include "app/window/FileWatch.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

constexpr int QuietMilliseconds = 200;

} // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    Quiet.setSingleShot(true);
    Quiet.setInterval(QuietMilliseconds);
    connect(&Watcher, &QFileSystemWatcher::fileChanged, &Quiet, qOverload<>(&QTimer::start));
    // The folder tells of a file renamed over the path, or taken away and brought back, after
    // the watch on the file itself has ended with it.
    connect(&Watcher, &QFileSystemWatcher::directoryChanged, &Quiet, qOverload<>(&QTimer::start));
    connect(&Quiet, &QTimer::timeout, this, &FileWatch::Settled);
}

void FileWatch::Watch(const QString& path) {
    Stop();
    Path = path;
    Last = SeenAt(path);
    Watcher.addPath(path);
    Watcher.addPath(QFileInfo(path).absolutePath());
}

void FileWatch::Stop() {
    Quiet.stop();
    if (!Watcher.files().isEmpty()) {
        Watcher.removePaths(Watcher.files());
    }
    if (!Watcher.directories().isEmpty()) {
        Watcher.removePaths(Watcher.directories());
    }
    Path.clear();
}

FileWatch::Seen FileWatch::SeenAt(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return {true,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::uint64_t>(status.st_mode),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

void FileWatch::Settled() {
    if (Path.isEmpty()) {
        return;
    }
    const Seen now = SeenAt(Path);
    if (now == Last) {
        return; // another entry of the folder changed
    }
    Last = now;
    if (!now.Exists) {
        emit removed();
        return;
    }
    // A file written anew by renaming over it is a new file: watch that one.
    if (!Watcher.files().contains(Path) && !Watcher.directories().contains(Path)) {
        Watcher.addPath(Path);
    }
    emit changed();
}
