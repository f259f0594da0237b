/*
 * Maps command numbers to their symbolic names through a constant table that CommandName searches
 * from the top. The names are literals with static storage, so callers may keep the pointers.
 */
#include "res/ResourceIds.h"

namespace qins::res {

namespace {

struct NamedCommand {
    int Id;
    const char* Name;
};

// The recent-file commands are consecutive numbers counted from the first: ID_FILE_MRU_FILE1 + 3
// is named "ID_FILE_MRU_FILE4". Ids must stay distinct, since a second row with the same number
// would never be reached.
constexpr NamedCommand CommandNames[] = {
    {ID_FILE_NEW, "ID_FILE_NEW"},
    {ID_FILE_OPEN, "ID_FILE_OPEN"},
    {ID_FILE_SAVE, "ID_FILE_SAVE"},
    {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS"},
    {ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP"},
    {ID_FILE_PRINT, "ID_FILE_PRINT"},
    {ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW"},
    {ID_FILE_MRU_FILE1, "ID_FILE_MRU_FILE1"},
    {ID_FILE_MRU_FILE1 + 1, "ID_FILE_MRU_FILE2"},
    {ID_FILE_MRU_FILE1 + 2, "ID_FILE_MRU_FILE3"},
    {ID_FILE_MRU_FILE1 + 3, "ID_FILE_MRU_FILE4"},
    {ID_EDIT_COPY, "ID_EDIT_COPY"},
    {ID_EDIT_CUT, "ID_EDIT_CUT"},
    {ID_EDIT_PASTE, "ID_EDIT_PASTE"},
    {ID_EDIT_UNDO, "ID_EDIT_UNDO"},
    {ID_APP_ABOUT, "ID_APP_ABOUT"},
    {ID_APP_EXIT, "ID_APP_EXIT"},
    {ID_NEXT_PANE, "ID_NEXT_PANE"},
    {ID_PREV_PANE, "ID_PREV_PANE"},
    {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR"},
    {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR"},
    {ID_ZOOM_IN, "ID_ZOOM_IN"},
    {ID_ZOOM_OUT, "ID_ZOOM_OUT"},
    {ID_VIEW_FIT_PAGE, "ID_VIEW_FIT_PAGE"},
    {ID_VIEW_FIT_WIDTH, "ID_VIEW_FIT_WIDTH"},
    {ID_VIEW_GO_TO_PAGE, "ID_VIEW_GO_TO_PAGE"},
    {ID_VIEW_RELOAD, "ID_VIEW_RELOAD"},
    {ID_HELP_SHORTCUTS, "ID_HELP_SHORTCUTS"},
    {ID_SPACING_LARGER, "ID_SPACING_LARGER"},
    {ID_SPACING_NORMAL, "ID_SPACING_NORMAL"},
    {ID_VIEW_SHOW_LINES, "ID_VIEW_SHOW_LINES"},
    {ID_VIEW_REPLAY_STROKES, "ID_VIEW_REPLAY_STROKES"},
    {ID_VIEW_STROKE_ORDER, "ID_VIEW_STROKE_ORDER"},
    {ID_DATASET_FIND, "ID_DATASET_FIND"},
    {ID_DATASET_FIND_NEXT, "ID_DATASET_FIND_NEXT"},
    {ID_DATASET_FIND_PREVIOUS, "ID_DATASET_FIND_PREVIOUS"},
    {ID_DATASET_GALLERY, "ID_DATASET_GALLERY"},
    {ID_DATASET_SUSPECTS, "ID_DATASET_SUSPECTS"},
};

} // namespace

// A linear search, which is enough for a table this short. The match is on the exact number, with
// no ranges.
const char* CommandName(int id) {
    for (const NamedCommand& command : CommandNames) {
        if (command.Id == id) {
            return command.Name;
        }
    }
    // A number without a row gives empty text, never null, so a caller can tell an unnamed command
    // by testing for an empty string.
    return "";
}

} // namespace qins::res
