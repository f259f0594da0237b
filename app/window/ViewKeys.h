#pragma once

#include <Qt>
#include <span>

class QKeyEvent;

// The view's keys beyond the four browsing keys: keys that the key step passes on.
enum class ViewKey {
    None,
    FirstPage,
    LastPage,
    GoToPage,
    ScrollLeft,
    ScrollRight,
    ScreenDown,
    ScreenUp,
    FitPage,
    FitWidth,
    Reload,
};

// A view key with the modifiers it takes (the keypad's aside), and its line in Help > Keyboard
// shortcuts. Rows without a key name what the pointer does in the view (its mouse events).
struct ViewKeyBinding {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    ViewKey Action;
    const char* Keys;
    const char* Does;
};

std::span<const ViewKeyBinding> ViewKeyBindings();

ViewKey ViewKeyOf(const QKeyEvent& event);
