/*
 * Sorts a key event by its exact set of modifiers first and by its key second, keeping no state. A
 * combination without an entry gives None, so Ctrl+Home is not taken for Home.
 */
#include "app/ViewKeys.h"

#include <QKeyEvent>

ViewKey ViewKeyOf(const QKeyEvent& event) {
    // The keypad flag is dropped, so that Home or Left on the keypad works like the plain key.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
        return event.key() == Qt::Key_G ? ViewKey::GoToPage : ViewKey::None;
    }
    if (modifiers == Qt::ShiftModifier) {
        return event.key() == Qt::Key_Space ? ViewKey::ScreenUp : ViewKey::None;
    }
    if (modifiers != Qt::NoModifier) {
        return ViewKey::None;
    }
    switch (event.key()) {
    case Qt::Key_Home:
        return ViewKey::FirstPage;
    case Qt::Key_End:
        return ViewKey::LastPage;
    case Qt::Key_Left:
        return ViewKey::ScrollLeft;
    case Qt::Key_Right:
        return ViewKey::ScrollRight;
    case Qt::Key_Space:
        return ViewKey::ScreenDown;
    case Qt::Key_F:
        return ViewKey::FitPage;
    case Qt::Key_W:
        return ViewKey::FitWidth;
    case Qt::Key_F5:
        return ViewKey::Reload;
    default:
        return ViewKey::None;
    }
}
