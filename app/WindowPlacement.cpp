#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

namespace {

const QString GeometryKey = QStringLiteral("Window/Geometry");
const QString StateKey = QStringLiteral("Window/State");

} // namespace

void SaveWindowPlacement(const QMainWindow& window) {
    QSettings settings;
    settings.setValue(GeometryKey, window.saveGeometry());
    settings.setValue(StateKey, window.saveState());
}

void RestoreWindowPlacement(QMainWindow& window) {
    const QSettings settings;
    if (!window.restoreGeometry(settings.value(GeometryKey).toByteArray())) {
        return;
    }
    window.restoreState(settings.value(StateKey).toByteArray());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry());
    }
    const QRect placed = OnAScreen(window.geometry(), screens);
    if (placed != window.geometry()) {
        window.setGeometry(placed);
    }
}

QRect OnAScreen(const QRect& window, const QList<QRect>& screens) {
    // Enough of it to be seen and grabbed.
    const QSize seen = window.size().boundedTo(QSize(100, 50));
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(window);
        if (shown.width() >= seen.width() && shown.height() >= seen.height()) {
            return window;
        }
    }
    if (screens.isEmpty()) {
        return window;
    }
    const QRect& first = screens.first();
    QRect placed(QPoint(), window.size().boundedTo(first.size()));
    placed.moveCenter(first.center());
    return placed;
}
