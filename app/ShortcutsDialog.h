#pragma once

#include <QDialog>

// Help > Keyboard shortcuts: every key of the window, the page and file keys first.
class ShortcutsDialog : public QDialog {
public:
    explicit ShortcutsDialog(QWidget* parent = nullptr);
};
