#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

// Watches the file shown, and its folder, so that a file written anew, cut short, swapped for
// something else for a moment or gone and back is seen. A change is reported once the path has
// been quiet for a moment (a writer writes in pieces), and only when what the path names is
// not what it named at the last report; a path that names nothing is reported as gone.
class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject* parent = nullptr);

    void Watch(const QString& path);
    void Stop();

signals:
    void changed();
    void removed();

private:
    // What the path names: nothing, or a thing of a type, identity, size and time.
    struct Seen {
        bool Exists = false;
        std::uint64_t Device = 0, Inode = 0, Size = 0, Mode = 0;
        std::int64_t Modified = 0; // nanoseconds
        bool operator==(const Seen&) const = default;
    };
    static Seen SeenAt(const QString& path);
    void Settled();

    QFileSystemWatcher Watcher;
    QTimer Quiet;
    QString Path;
    Seen Last;
};
