#pragma once

#include <QGuiApplication>

// The busy cursor over the program's windows for as long as it lives: set around every step
// that reads a sample file, which on a huge or damaged file can take seconds with the window
// not answering. The event loop does not run during such a read, so the cursor is set before
// it starts rather than after a delay; set and lifted around a fast read it costs a few
// microseconds and is never drawn.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The normal cursor for as long as it lives, over a dialog or message box shown during a busy
// step, which waits for the user.
class NormalCursor {
public:
    NormalCursor() : Busy(QGuiApplication::overrideCursor() != nullptr) {
        if (Busy) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~NormalCursor() {
        if (Busy) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool Busy;
};
