/*
 * Holds the main toolbar as two constant tables, one of slots and one of pictures, joined only by
 * command id; callers get spans over static storage, so they copy and free nothing.
 */
#include "res/ToolbarResource.h"

#include "res/ResourceIds.h"

namespace qins::res {

namespace {

constexpr int Slots[] = {
    ID_FILE_NEW,  ID_FILE_OPEN,  ID_FILE_SAVE, ID_SEPARATOR,  ID_EDIT_CUT,
    ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT,
};

// Separators have no row, so ten slots go with eight images; a new button needs a row here too.
constexpr ToolbarImage Images[] = {
    {ID_FILE_NEW, "document-new", ":/icons/toolbar/new.svg"},
    {ID_FILE_OPEN, "document-open", ":/icons/toolbar/open.svg"},
    {ID_FILE_SAVE, "document-save", ":/icons/toolbar/save.svg"},
    {ID_EDIT_CUT, "edit-cut", ":/icons/toolbar/cut.svg"},
    {ID_EDIT_COPY, "edit-copy", ":/icons/toolbar/copy.svg"},
    {ID_EDIT_PASTE, "edit-paste", ":/icons/toolbar/paste.svg"},
    {ID_FILE_PRINT, "document-print", ":/icons/toolbar/print.svg"},
    {ID_APP_ABOUT, "help-about", ":/icons/toolbar/about.svg"},
};

} // namespace

std::span<const int> MainToolbarSlots() {
    return Slots;
}

std::span<const ToolbarImage> MainToolbarImages() {
    return Images;
}

} // namespace qins::res
