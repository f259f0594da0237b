#include "app/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDrop::FileDrop(QWidget& window, std::function<void(const QByteArray&)> open)
    : QObject(&window), Open(std::move(open)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

std::optional<QByteArray> FileDrop::DroppedPath(const QMimeData& data) {
    for (const QUrl& url : data.urls()) {
        // A file URL naming another host is not a file of this machine.
        if (url.isLocalFile() &&
            (url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
            // The path's own bytes: a file name need not be UTF-8.
            return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        }
    }
    return std::nullopt;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedPath(*drag->mimeData())) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QByteArray> path = DroppedPath(*drop->mimeData());
        if (!path) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Opened once the drop is over: a failed open's message box must not hold up the
        // program the file came from.
        QMetaObject::invokeMethod(
            this, [this, bytes = *path] { Open(bytes); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
