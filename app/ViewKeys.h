#pragma once

class QKeyEvent;

// The view's keys beyond the four browsing keys: keys that the key step passes on.
enum class ViewKey {
    None,
    FirstPage,   // Home
    LastPage,    // End
    GoToPage,    // Ctrl+G
    ScrollLeft,  // Left
    ScrollRight, // Right
    ScreenDown,  // Space
    ScreenUp,    // Shift+Space
    FitPage,     // F
    FitWidth,    // W
    Reload,      // F5
};

ViewKey ViewKeyOf(const QKeyEvent& event);
