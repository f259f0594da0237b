/*
 * Shows a modal, read-only table of the window's keys and what they do. The rows come from two
 * kinds of source: tables supplied by other parts of the window, which hold keys and words
 * together, and the command list below, which holds only words and takes its keys from the
 * accelerator table by id. ShortcutRows joins them in display order, and the constructor copies
 * the result once into table items. A new accelerator command is listed through its id only once
 * it has an entry in Commands.
 */
#include "app/ShortcutsDialog.h"

#include "app/dataset/SuspectsDock.h"
#include "app/inspect/InspectKeys.h"
#include "app/window/AcceleratorTable.h"
#include "app/window/KeyMapping.h"
#include "app/window/ViewKeys.h"
#include "res/ResourceIds.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace qins::res;

namespace {

// The commands whose accelerators do something, and what; their keys come from the tables
// that bind them.
struct CommandHelp {
    // The key to AcceleratorTable when the rows are built, so a changed accelerator shows here
    // without an edit.
    int Id;
    const char* Does;
};

// The order here is the order of the rows. The texts are read as Latin-1, so keep them to ASCII.
constexpr CommandHelp Commands[] = {
    {ID_ZOOM_IN, "Zoom in"},
    {ID_ZOOM_OUT, "Zoom out"},
    {ID_FILE_OPEN, "Open a file"},
    {ID_EDIT_COPY, "Copy the page as an image"},
    {ID_FILE_PRINT, "Print the page"},
    {ID_FILE_NEW, "New: clear the title"},
    {ID_DATASET_FIND, "Find a character, or a code by four hex digits, through the folder"},
    {ID_DATASET_FIND_NEXT, "Find the next occurrence again"},
    {ID_DATASET_FIND_PREVIOUS, "Find the previous occurrence again"},
    {ID_DATASET_GALLERY, "Every sample of the selected character's code in the folder"},
    {ID_REVIEW_RELABEL, "Relabel the selected character: its character or four hex digits"},
    {ID_REVIEW_FLAG, "Flag the selected character with a category and a note"},
    {ID_REVIEW_MERGE, "Merge the selected character with the next"},
    {ID_REVIEW_UNDO, "Undo the last decision of the review"},
    {ID_REVIEW_REDO, "Make the last decision undone again"},
    {ID_REVIEW_GIVE_TO_SELECTED,
     "Give the strokes selected with Shift+drag to the selected character"},
    {ID_REVIEW_GIVE_TO_NEXT, "Give the selected strokes to the next character"},
    {ID_REVIEW_GIVE_TO_PREVIOUS, "Give the selected strokes to the previous character"},
    {ID_REVIEW_NEW_CHARACTER, "Make a new character of the selected strokes"},
    {ID_REVIEW_DELETE_CHARACTER, "Delete the selected character"},
};

// Mouse gestures have no accelerator id to look up, so both columns are written out and must be
// kept in step with the gestures by hand.
struct MouseHelp {
    const char* Keys;
    const char* Does;
};

constexpr MouseHelp ReviewClicks[] = {
    {"Shift+click", "On a neighbour's stroke: give it to the selected character; on one of its "
                    "own: split it off, once asked; with strokes selected: add or remove one"},
    {"Shift+drag", "Select the strokes inside the band"},
};

struct Row {
    QString Keys;
    QString Does;
};

// Takes any range whose entries have Keys and Does as Latin-1 strings; the tables need no common
// type, and one that lacks either member fails to compile.
template <class Table> void AddRows(QList<Row>& rows, const Table& table) {
    for (const auto& entry : table) {
        rows.append({QString::fromLatin1(entry.Keys), QString::fromLatin1(entry.Does)});
    }
}

// The page and file keys first, then the view's, the commands' and the inspector's.
QList<Row> ShortcutRows() {
    QList<Row> rows;
    AddRows(rows, BrowsingKeys());
    AddRows(rows, ViewKeyBindings());
    for (const CommandHelp& command : Commands) {
        // Several keys for one command share a row, separated by commas; a command with no keys
        // would still get a row, with an empty first cell.
        rows.append({AcceleratorTable::KeysOf(command.Id).join(QStringLiteral(", ")),
                     QString::fromLatin1(command.Does)});
    }
    AddRows(rows, ReviewClicks);
    AddRows(rows, SuspectsDockKeys());
    AddRows(rows, InspectKeyBindings());
    AddRows(rows, ReplayKeyBindings());
    return rows;
}

} // namespace

ShortcutsDialog::ShortcutsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShortcutsDialog"));
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    setModal(true);
    const QList<Row> rows = ShortcutRows();
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    table->setObjectName(QStringLiteral("Shortcuts"));
    table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Does")});
    table->verticalHeader()->hide();
    // Table items are editable by default, so a double click would otherwise open an editor on the
    // text.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < table->rowCount(); ++row) {
        // The table takes ownership of the items.
        table->setItem(row, 0, new QTableWidgetItem(rows[row].Keys));
        table->setItem(row, 1, new QTableWidgetItem(rows[row].Does));
    }
    table->resizeColumnsToContents();
    // Row heights depend on the column widths, because long texts wrap, so the columns are sized
    // first.
    table->resizeRowsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so a click on it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // Tall enough for the whole list where the screen has room, scrolled where it has not.
    resize(QSize(560, 860).boundedTo(screen()->availableGeometry().size() * 0.9));
}
