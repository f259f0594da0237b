#pragma once

#include <QList>
#include <QRect>

class QMainWindow;

// The window's size, position and toolbar state, kept in the settings beside the recent files.
void SaveWindowPlacement(const QMainWindow& window);
void RestoreWindowPlacement(QMainWindow& window);

// A window on a screen, with its title bar within reach and no larger than that screen, stays
// where it is. Any other (on a screen since unplugged, far off, above the top, or of a size
// beyond the screen) comes back centred on the screen that shows most of it, or the first, at
// most as large as that screen.
QRect OnAScreen(const QRect& window, const QList<QRect>& screens);
