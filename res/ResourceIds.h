#pragma once

// The numeric ids of the window's resources and commands. Each command's name doubles as the
// objectName of its QAction, through which tests and the frame find it.
namespace qins::res {

inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDOK = 1;

inline constexpr int ID_SEPARATOR = 0;
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_ZOOM_IN = 32771;
inline constexpr int ID_ZOOM_OUT = 32772;
inline constexpr int ID_SPACING_LARGER = 32776;
inline constexpr int ID_SPACING_NORMAL = 32777;
// Inspecting the page, at the end of the View menu.
inline constexpr int ID_VIEW_SHOW_LINES = 32790;
inline constexpr int ID_VIEW_REPLAY_STROKES = 32791;
inline constexpr int ID_VIEW_STROKE_ORDER = 32792;
// The window's own commands beyond the menu as it first was, at the end of their popups.
inline constexpr int ID_VIEW_FIT_PAGE = 32800;
inline constexpr int ID_VIEW_FIT_WIDTH = 32801;
inline constexpr int ID_VIEW_GO_TO_PAGE = 32802;
inline constexpr int ID_VIEW_RELOAD = 32803;
inline constexpr int ID_HELP_SHORTCUTS = 32804;
// The Dataset menu: finding characters and wrong labels across the folder.
inline constexpr int ID_DATASET_FIND = 32810;
inline constexpr int ID_DATASET_FIND_NEXT = 32811;
inline constexpr int ID_DATASET_FIND_PREVIOUS = 32812;
inline constexpr int ID_DATASET_GALLERY = 32813;
inline constexpr int ID_DATASET_SUSPECTS = 32814;
// Reviewing: decisions on the selected character, kept in a review file.
inline constexpr int ID_FILE_OPEN_REVIEW = 32820;
inline constexpr int ID_REVIEW_RELABEL = 32821;
inline constexpr int ID_REVIEW_FLAG = 32822;
inline constexpr int ID_REVIEW_MERGE = 32823;
inline constexpr int ID_REVIEW_UNDO = 32824;
inline constexpr int ID_REVIEW_REDO = 32825;
inline constexpr int ID_REVIEW_DOCK = 32826;
// Re-cuts of the strokes selected with Shift+drag, and structural decisions.
inline constexpr int ID_REVIEW_GIVE_TO_SELECTED = 32827;
inline constexpr int ID_REVIEW_GIVE_TO_NEXT = 32828;
inline constexpr int ID_REVIEW_GIVE_TO_PREVIOUS = 32829;
inline constexpr int ID_REVIEW_NEW_CHARACTER = 32830;
inline constexpr int ID_REVIEW_DELETE_CHARACTER = 32831;

inline constexpr int ID_INDICATOR_EXT = 59136;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_INDICATOR_OVR = 59140;
inline constexpr int ID_INDICATOR_REC = 59141;

inline constexpr int IDS_APP_TITLE = 57344;
inline constexpr int IDS_IDLE_MESSAGE = 57345;
inline constexpr int IDS_UNTITLED = 61443;

// The recent-file list holds at most this many entries, ID_FILE_MRU_FILE1 onwards.
inline constexpr int RecentFileCount = 4;

// "ID_FILE_OPEN" for ID_FILE_OPEN; "ID_FILE_MRU_FILE2" for the second recent entry; empty for
// an id that names no command.
const char* CommandName(int id);

} // namespace qins::res
