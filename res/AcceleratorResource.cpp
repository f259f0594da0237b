/*
 * Holds the main window's keyboard shortcuts as a constant table and gives it out as a read-only
 * span. Nothing is computed or registered here: a caller walks the rows in order and binds each
 * key to its command.
 */
#include "res/AcceleratorResource.h"

#include "res/ResourceIds.h"

namespace qins::res {

namespace {

// Each key text appears once, while a command may have several rows: Ctrl+Y and Ctrl+Shift+Z both
// send ID_REVIEW_REDO. The flag is true for "=" and "-" alone.
constexpr Accelerator Accelerators[] = {
    {"Ctrl+C", ID_EDIT_COPY, false},
    {"Ctrl+Ins", ID_EDIT_COPY, false},
    {"Shift+Del", ID_EDIT_CUT, false},
    {"Ctrl+X", ID_EDIT_CUT, false},
    {"Ctrl+V", ID_EDIT_PASTE, false},
    {"Shift+Ins", ID_EDIT_PASTE, false},
    {"Alt+Backspace", ID_EDIT_UNDO, false},
    {"Ctrl+Z", ID_EDIT_UNDO, false},
    {"Ctrl+N", ID_FILE_NEW, false},
    {"Ctrl+O", ID_FILE_OPEN, false},
    {"Ctrl+P", ID_FILE_PRINT, false},
    {"Ctrl+S", ID_FILE_SAVE, false},
    {"F6", ID_NEXT_PANE, false},
    {"Shift+F6", ID_PREV_PANE, false},
    {"=", ID_ZOOM_IN, true},
    {"-", ID_ZOOM_OUT, true},
    // The Dataset menu's keys, after the table as it first was.
    {"Ctrl+F", ID_DATASET_FIND, false},
    {"F3", ID_DATASET_FIND_NEXT, false},
    {"Shift+F3", ID_DATASET_FIND_PREVIOUS, false},
    {"Ctrl+E", ID_DATASET_GALLERY, false},
    // Reviewing; Ctrl+Z stays Edit > Undo's, which does nothing.
    {"F2", ID_REVIEW_RELABEL, false},
    {"Ctrl+B", ID_REVIEW_FLAG, false},
    {"Ctrl+M", ID_REVIEW_MERGE, false},
    {"Ctrl+Alt+Z", ID_REVIEW_UNDO, false},
    {"Ctrl+Y", ID_REVIEW_REDO, false},
    {"Ctrl+Shift+Z", ID_REVIEW_REDO, false},
    {"Ctrl+Shift+G", ID_REVIEW_GIVE_TO_SELECTED, false},
    {"Ctrl+Shift+Right", ID_REVIEW_GIVE_TO_NEXT, false},
    {"Ctrl+Shift+Left", ID_REVIEW_GIVE_TO_PREVIOUS, false},
    {"Ctrl+Shift+N", ID_REVIEW_NEW_CHARACTER, false},
    {"Ctrl+Del", ID_REVIEW_DELETE_CHARACTER, false},
};

} // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const Accelerator> MainAccelerators() {
    return Accelerators;
}

} // namespace qins::res
