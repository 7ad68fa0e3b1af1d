#pragma once

// Command identifiers of the menus, the tool bar and the accelerators. Each
// command's prompt and tool tip are the string with the same number.
enum CommandId : int {
    ID_START_SEARCH = 32771,
    ID_CANCEL_RUN = 32772,
    ID_DELETE_MARKED = 32773,
    ID_SORT = 32774,
    ID_SHOW_IN_FILE_MANAGER = 32775,
    ID_OPEN_AS_TEXT = 32776,
    ID_MOVE_TO_TRASH = 32777,
    ID_MARK_ALL_BUT_ONE = 32778,  // the submenu of the keep rules
    ID_KEEP_OLDEST = 32779,
    ID_KEEP_NEWEST = 32780,
    ID_KEEP_SHORTEST_PATH = 32781,
    ID_KEEP_LONGEST_PATH = 32782,
    ID_KEEP_IN_FOLDER = 32783,
    ID_EXPORT_RESULTS = 32784,
    ID_VIEW_PREVIEW = 32820,
    ID_LANGUAGE_GERMAN = 32800,
    ID_LANGUAGE_ENGLISH = 32801,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_SPLIT = 57653,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};
