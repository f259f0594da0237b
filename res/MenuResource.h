#pragma once

#include <span>

namespace qins::res {

// One item of a popup: its command and its text, "\t" before the shortcut text. Id 0
// (ID_SEPARATOR) is a separator line.
struct MenuItem {
    int Id;
    const char* Text;
};

struct MenuPopup {
    const char* Title;
    std::span<const MenuItem> Items;
};

// The menu bar IDR_MAINFRAME, popups in order. Texts are UTF-8.
std::span<const MenuPopup> MainMenu();

// The text of the command's item in the menu bar; empty for a command with no item.
const char* MenuItemText(int id);

} // namespace qins::res
