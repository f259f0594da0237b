#pragma once

#include <QWidget>
#include <optional>

// Ctrl+G: asks for a page number from 1 to last, the current page proposed. Nothing when
// cancelled.
std::optional<int> AskPageNumber(QWidget* parent, int current, int last);
