#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

class QMimeData;
class QWidget;

// Files dropped onto a window: the first local file among the dropped URLs is opened through
// the one entry that opens a path (as a file named on the command line is); a drop with no
// local file is refused. Lives as long as its window.
class FileDrop : public QObject {
public:
    FileDrop(QWidget& window, std::function<void(const QByteArray&)> open);

    // The local path, as bytes, that a drop of data opens; nothing when it holds none.
    static std::optional<QByteArray> DroppedPath(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QByteArray&)> Open;
};
