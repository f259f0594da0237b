#include "app/window/WindowPlacement.h"

#include "app/window/SettingsFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

namespace {

const QString GeometryKey = QStringLiteral("Window/Geometry");
const QString StateKey = QStringLiteral("Window/State");

// The program's settings file, checked as the recent files' is: nothing when it cannot be used.
SettingsFile ProgramSettings() {
    return OpenSettingsFile(QCoreApplication::organizationName(),
                            QCoreApplication::applicationName());
}

} // namespace

void SaveWindowPlacement(const QMainWindow& window) {
    const SettingsFile file = ProgramSettings();
    if (!file.Settings) {
        return;
    }
    file.Settings->setValue(GeometryKey, window.saveGeometry());
    file.Settings->setValue(StateKey, window.saveState());
}

void RestoreWindowPlacement(QMainWindow& window) {
    const SettingsFile file = ProgramSettings();
    if (!file.Settings ||
        !window.restoreGeometry(file.Settings->value(GeometryKey).toByteArray())) {
        return;
    }
    window.restoreState(file.Settings->value(StateKey).toByteArray());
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
    if (screens.isEmpty()) {
        return window;
    }
    // The screen it lands on: the one that shows most of it.
    const QRect* landing = &screens.first();
    qint64 most = 0;
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(window);
        const qint64 area = shown.isEmpty() ? 0 : qint64(shown.width()) * shown.height();
        if (area > most) {
            most = area;
            landing = &screen;
        }
    }
    // Kept where enough of it is seen to be grabbed by its title bar, above its top edge, and
    // where it is no larger than the screen: a window of any saved size would be made as large.
    const QRect& screen = *landing;
    const QRect shown = screen.intersected(window);
    const QSize seen = window.size().boundedTo(QSize(100, 50));
    const bool grabbed = shown.width() >= seen.width() && shown.height() >= seen.height() &&
                         window.top() >= screen.top() && window.top() <= screen.bottom() - 50;
    if (grabbed && screen.size().expandedTo(window.size()) == screen.size()) {
        return window;
    }
    QRect placed(QPoint(), window.size().boundedTo(screen.size()));
    placed.moveCenter(screen.center());
    return placed;
}
