#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches the file shown. A change is reported once the file has been quiet for a moment (a
// writer writes in pieces); a file that is gone is reported as such.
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
    void Settled();

    QFileSystemWatcher Watcher;
    QTimer Quiet;
    QString Path;
};
