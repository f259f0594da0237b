/*
 * Describes the menu bar as constant data: one array of items for each popup, gathered in a table
 * of popups. MainMenu hands out that table for building the bar, and MenuItemText searches the
 * same rows, so a text changed here changes for both. Shortcuts after the tabs are text only; the
 * bindings in AcceleratorResource.cpp have to be kept in step by hand.
 */
#include "res/MenuResource.h"

#include "res/ResourceIds.h"

namespace qins::res {

namespace {

constexpr MenuItem FileItems[] = {
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {ID_SEPARATOR, ""},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {ID_SEPARATOR, ""},
    // The placeholder that the recent-file entries replace while there are any.
    {ID_FILE_MRU_FILE1, "Recent File"},
    {ID_SEPARATOR, ""},
    {ID_APP_EXIT, "E&xit"},
    {ID_SEPARATOR, ""},
    {ID_FILE_OPEN_REVIEW, "Open re&view..."},
};

constexpr MenuItem EditItems[] = {
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},   {ID_SEPARATOR, ""},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},     {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
};

// The keys shown here (R, F, W, Ctrl+G and F5) have no rows in MainAccelerators, so editing that
// table does not change them.
constexpr MenuItem ViewItems[] = {
    {ID_VIEW_TOOLBAR, "&Toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {ID_SEPARATOR, ""},
    {ID_VIEW_SHOW_LINES, "Show lines"},
    {ID_VIEW_REPLAY_STROKES, "Replay strokes\tR"},
    {ID_VIEW_STROKE_ORDER, "Colour strokes by order"},
    {ID_SEPARATOR, ""},
    {ID_VIEW_FIT_PAGE, "&Fit page\tF"},
    {ID_VIEW_FIT_WIDTH, "Fit &width\tW"},
    {ID_VIEW_GO_TO_PAGE, "&Go to page...\tCtrl+G"},
    {ID_VIEW_RELOAD, "&Reload\tF5"},
};

constexpr MenuItem HelpItems[] = {
    {ID_APP_ABOUT, "&About QINSView..."},
    {ID_SEPARATOR, ""},
    {ID_HELP_SHORTCUTS, "&Keyboard shortcuts"},
};

// These texts show no shortcut, though "=" and "-" in the accelerator table send the same two
// commands.
constexpr MenuItem ZoomItems[] = {
    {ID_ZOOM_IN, "+ zoom"},
    {ID_ZOOM_OUT, "- zoom"},
};

constexpr MenuItem SpacingItems[] = {
    {ID_SPACING_LARGER, "Larger"},
    {ID_SPACING_NORMAL, "Normal"},
};

// The window's own popup, after the last of the menu as it first was.
constexpr MenuItem DatasetItems[] = {
    {ID_DATASET_FIND, "&Find...\tCtrl+F"},
    {ID_DATASET_FIND_NEXT, "Find &next\tF3"},
    {ID_DATASET_FIND_PREVIOUS, "Find &previous\tShift+F3"},
    {ID_SEPARATOR, ""},
    {ID_DATASET_GALLERY, "&Gallery of this code\tCtrl+E"},
    {ID_DATASET_SUSPECTS, "&Suspects of this folder"},
    {ID_SEPARATOR, ""},
    {ID_REVIEW_RELABEL, "&Relabel...\tF2"},
    {ID_REVIEW_FLAG, "F&lag...\tCtrl+B"},
    {ID_REVIEW_MERGE, "&Merge with next\tCtrl+M"},
    {ID_REVIEW_UNDO, "&Undo decision\tCtrl+Alt+Z"},
    {ID_REVIEW_REDO, "Re&do decision\tCtrl+Y"},
    {ID_REVIEW_DOCK, "Re&view decisions"},
    {ID_SEPARATOR, ""},
    {ID_REVIEW_GIVE_TO_SELECTED, "&Give strokes to the selected character\tCtrl+Shift+G"},
    {ID_REVIEW_GIVE_TO_NEXT, "Give strokes to the ne&xt character\tCtrl+Shift+Right"},
    {ID_REVIEW_GIVE_TO_PREVIOUS, "Give strokes to the pre&vious character\tCtrl+Shift+Left"},
    {ID_REVIEW_NEW_CHARACTER, "Make a &new character of the strokes...\tCtrl+Shift+N"},
    {ID_REVIEW_DELETE_CHARACTER, "&Delete character...\tCtrl+Del"},
};

// Each span takes its length from its array, so an added item needs no count changed. A new array
// does nothing until it has a row here.
constexpr MenuPopup Popups[] = {
    {"&File", FileItems},       {"&Edit", EditItems}, {"&View", ViewItems},
    {"&Help", HelpItems},       {"缩放", ZoomItems}, // "zoom"
    {"行距", SpacingItems},                          // "line spacing"
    {"&Dataset", DatasetItems},
};

} // namespace

std::span<const MenuPopup> MainMenu() {
    return Popups;
}

// Searches popup by popup and returns the first match with its "&" and tab part still in it, so a
// caller wanting a plain label must strip them. The separator id matches a separator row and gives
// its empty text.
const char* MenuItemText(int id) {
    for (const MenuPopup& popup : Popups) {
        for (const MenuItem& item : popup.Items) {
            if (item.Id == id) {
                return item.Text;
            }
        }
    }
    // An empty string and not null, so the result can be used without a null test.
    // ID_FILE_MRU_FILE1 + 1 ends here, as only the first recent-file command has a row.
    return "";
}

} // namespace qins::res
