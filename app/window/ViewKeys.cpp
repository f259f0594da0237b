/*
 * One table serves both as key map and as help text: ViewKeyOf looks up a key event in it and
 * returns the action without carrying it out, while ViewKeyBindings hands out the same rows.
 */
#include "app/window/ViewKeys.h"

#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers Plain = Qt::NoModifier;

constexpr ViewKeyBinding Bindings[] = {
    {Qt::Key_Home, Plain, ViewKey::FirstPage, "Home", "First page of the file"},
    {Qt::Key_End, Plain, ViewKey::LastPage, "End", "Last page of the file"},
    {Qt::Key_G, Qt::ControlModifier, ViewKey::GoToPage, "Ctrl+G", "Go to a page by its number"},
    {Qt::Key_Left, Plain, ViewKey::ScrollLeft, "Left", "Scroll left"},
    {Qt::Key_Right, Plain, ViewKey::ScrollRight, "Right", "Scroll right"},
    {Qt::Key_Space, Plain, ViewKey::ScreenDown, "Space", "Scroll down by a screen"},
    {Qt::Key_Space, Qt::ShiftModifier, ViewKey::ScreenUp, "Shift+Space", "Scroll up by a screen"},
    {Qt::Key_F, Plain, ViewKey::FitPage, "F", "Fit the page in the window"},
    {Qt::Key_W, Plain, ViewKey::FitWidth, "W", "Fit the page's width in the window"},
    {Qt::Key_F5, Plain, ViewKey::Reload, "F5", "Read the file again"},
    {0, Plain, ViewKey::None, "Mouse drag", "Move the page"},
    {0, Plain, ViewKey::None, "Wheel", "Scroll up and down"},
    {0, Plain, ViewKey::None, "Ctrl+Wheel", "Zoom about the pointer"},
};

} // namespace

std::span<const ViewKeyBinding> ViewKeyBindings() {
    // The span points into the static table, so it stays valid for the whole run.
    return Bindings;
}

ViewKey ViewKeyOf(const QKeyEvent& event) {
    // Keypad keys carry an extra modifier; with it masked, Home on the keypad matches the plain
    // Home row.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    for (const ViewKeyBinding& binding : Bindings) {
        // Modifiers must match exactly: Space gives ScreenDown, Shift+Space ScreenUp, Ctrl+Space
        // None.
        if (binding.QtKey != 0 && binding.QtKey == event.key() && binding.Modifiers == modifiers) {
            return binding.Action;
        }
    }
    return ViewKey::None;
}
