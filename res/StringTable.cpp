/*
 * Maps numeric ids of resources, commands and status-bar indicators to their English texts. The
 * table is a constant array of pairs built from string literals, and LoadString finds an entry by
 * comparing ids one after another. A text may hold several fields split by line breaks; LoadString
 * returns it unsplit, so the caller picks out the part it needs. Nothing changes at run time, so
 * lookups need no set-up and may run on several threads at once.
 */
#include "res/StringTable.h"

#include "res/ResourceIds.h"

namespace qins::res {

namespace {

// Rows are matched by Id alone, so their order is free, but a second row with the same id would
// never be reached.
struct StringEntry {
    // May be computed: the recent-file rows run from 57616 to 57619, matching RecentFileCount. A
    // larger count needs rows added, or the new ids get an empty text.
    int Id;
    // Views a literal that lives as long as the program, so it can be handed out without a copy.
    // Empty fields keep their line breaks: IDR_MAINFRAME has six breaks for seven fields, and
    // dropping one would shift those after it.
    std::string_view Text;
};

// The zoom and spacing commands have no entry, so they show no prompt.
constexpr StringEntry Strings[] = {
    // The document template's seven fields: window title, document name, new-file type name,
    // filter name, filter extension, file type id and file type name.
    {IDR_MAINFRAME, "QINSView\n\nQINSView\n\n\nQINSView.Document\nQINSView.Document"},
    {IDS_APP_TITLE, "QINSView"},
    {IDS_IDLE_MESSAGE, "Ready"},
    {IDS_UNTITLED, "Untitled"},
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_SAVE, "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_FILE_MRU_FILE1 + 1, "Open this document"},
    {ID_FILE_MRU_FILE1 + 2, "Open this document"},
    {ID_FILE_MRU_FILE1 + 3, "Open this document"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EDIT_UNDO, "Undo the last action\nUndo"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    // Only CAP, NUM and SCRL have a pane.
    {ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, "OVR"},
    {ID_INDICATOR_REC, "REC"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_VIEW_FIT_PAGE, "Fit the whole page in the window\nFit page"},
    {ID_VIEW_FIT_WIDTH, "Fit the page's width in the window\nFit width"},
    {ID_VIEW_GO_TO_PAGE, "Show a page of the file by its number\nGo to page"},
    {ID_VIEW_RELOAD, "Read the file shown again\nReload"},
    {ID_HELP_SHORTCUTS, "List the keys of the window\nKeyboard shortcuts"},
    {ID_DATASET_FIND,
     "Find a character, or a code by four hex digits, from the selection on through the "
     "folder\nFind"},
    {ID_DATASET_FIND_NEXT, "Find the next occurrence of the character\nFind next"},
    {ID_DATASET_FIND_PREVIOUS, "Find the previous occurrence of the character\nFind previous"},
    {ID_DATASET_GALLERY,
     "Show every sample of the selected character's code in the folder\nGallery of this code"},
    {ID_DATASET_SUSPECTS,
     "List the characters of the folder most likely labelled wrongly\nSuspects of this folder"},
    {ID_FILE_OPEN_REVIEW,
     "Open a review file: the decisions made go there, never into a sample file\nOpen review"},
    {ID_REVIEW_RELABEL, "Give the selected character another code\nRelabel"},
    {ID_REVIEW_FLAG, "Flag the selected character with a category and a note\nFlag"},
    {ID_REVIEW_MERGE,
     "Give the next character's strokes to the selected one and remove the next\nMerge with "
     "next"},
    {ID_REVIEW_UNDO, "Undo the last decision of the review\nUndo decision"},
    {ID_REVIEW_REDO, "Make the last decision undone again\nRedo decision"},
    {ID_REVIEW_DOCK, "List every decision of the review file\nReview decisions"},
    {ID_REVIEW_GIVE_TO_SELECTED,
     "Give the strokes selected with Shift+drag to the selected character\nGive strokes"},
    {ID_REVIEW_GIVE_TO_NEXT,
     "Give the selected strokes to the character after the selected one\nGive to next"},
    {ID_REVIEW_GIVE_TO_PREVIOUS,
     "Give the selected strokes to the character before the selected one\nGive to previous"},
    {ID_REVIEW_NEW_CHARACTER,
     "Make a new character of the selected strokes, its code asked at once\nNew character"},
    {ID_REVIEW_DELETE_CHARACTER,
     "Delete the selected character, its strokes left alone or given to a neighbour\nDelete "
     "character"},
};

} // namespace

// For 57601 (ID_FILE_OPEN) the scan passes five rows and returns the sixth's text, prompt and
// tooltip together.
std::string_view LoadString(int id) {
    for (const StringEntry& entry : Strings) {
        if (entry.Id == id) {
            return entry.Text;
        }
    }
    // This view has length zero and a null data(), so callers must go by its length. ID_SEPARATOR
    // ends here, for one.
    return {};
}

} // namespace qins::res
