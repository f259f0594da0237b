#include "app/ShortcutsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct Shortcut {
    const char* Keys;
    const char* Does;
};

constexpr Shortcut Shortcuts[] = {
    {"Down", "Next page of the file"},
    {"Up", "Previous page of the file"},
    {"Page Down", "Next file of the folder"},
    {"Page Up", "Previous file of the folder"},
    {"Home", "First page of the file"},
    {"End", "Last page of the file"},
    {"Ctrl+G", "Go to a page by its number"},
    {"Left, Right", "Scroll left, right"},
    {"Space, Shift+Space", "Scroll down, up by a screen"},
    {"Mouse drag", "Move the page"},
    {"Wheel", "Scroll up and down"},
    {"Ctrl+Wheel", "Zoom about the pointer"},
    {"=, +, Ctrl++", "Zoom in"},
    {"-, Ctrl+-", "Zoom out"},
    {"F", "Fit the page in the window"},
    {"W", "Fit the page's width in the window"},
    {"F5", "Read the file again"},
    {"Ctrl+O", "Open a file"},
    {"Ctrl+C, Ctrl+Insert", "Copy the page as an image"},
    {"Ctrl+P", "Print the page"},
    {"Ctrl+N", "New: clear the title"},
    {"Ctrl+F", "Find a character, or a code by four hex digits, through the folder"},
    {"F3, Shift+F3", "Find the next, the previous occurrence again"},
    {"Ctrl+E", "Every sample of the selected character's code in the folder"},
};

} // namespace

ShortcutsDialog::ShortcutsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShortcutsDialog"));
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    setModal(true);
    auto* table = new QTableWidget(static_cast<int>(std::size(Shortcuts)), 2, this);
    table->setObjectName(QStringLiteral("Shortcuts"));
    table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Does")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < table->rowCount(); ++row) {
        const Shortcut& shortcut = Shortcuts[row];
        table->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(shortcut.Keys)));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromLatin1(shortcut.Does)));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    resize(480, 720);
}
