#pragma once

#include <QList>
#include <QRect>

class QMainWindow;

// The window's size, position and toolbar state, kept in the settings beside the recent files.
void SaveWindowPlacement(const QMainWindow& window);
void RestoreWindowPlacement(QMainWindow& window);

// A window that lies on no screen (one since unplugged) comes back onto the first, whole where
// it fits; a window on a screen stays where it is.
QRect OnAScreen(const QRect& window, const QList<QRect>& screens);
