/*
 * Stores the window's geometry and state as the byte arrays Qt makes of them, and on restoring
 * corrects a position that no screen shows. Each call opens the settings anew and does nothing
 * when they cannot be used.
 */
#include "app/WindowPlacement.h"

#include "app/SettingsFile.h"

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
    // With nothing stored yet, restoreGeometry fails on the empty array and the window keeps its
    // default placement.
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

// At least 100 x 50 must show on a single screen; parts on two screens are not added up. A window
// smaller than that, say 60 x 40, must show whole.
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
    // Each side is cut separately: a 2000 x 900 window on a 1920 x 1040 screen becomes 1920 x 900,
    // then is centred.
    QRect placed(QPoint(), window.size().boundedTo(first.size()));
    placed.moveCenter(first.center());
    return placed;
}
