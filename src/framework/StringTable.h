#pragma once

#include <QString>

// Identifiers of the string table; the German texts live in StringTable.cpp.
// Command prompts share the number of their command: the part before "\n" is
// the status-bar prompt, the part after it the tool tip.
enum StringId : int {
    IDS_DOC_TEMPLATE = 128,
    IDS_FILE_COUNT = 129,
    IDS_ERROR_COUNT = 130,
    // Result list column titles, in column order but for 157.
    IDS_COL_DIRECTORY = 150,
    IDS_COL_FILENAME = 151,
    IDS_COL_EXTENSION = 152,
    IDS_COL_FOUND = 153,
    IDS_COL_MODIFIED = 154,
    IDS_COL_SIZE = 155,
    IDS_COL_CHECKSUM = 156,
    IDS_COL_IS_DIRECTORY = 157,
    IDS_CHOOSE_DIRECTORY = 200,
    IDS_READING_FILE = 201,
    IDS_DIRECTORY_MISSING = 202,
    IDS_READ_ERROR = 203,
    IDS_BUILD_DEBUG = 204,
    IDS_BUILD_RELEASE = 205,
    IDS_CANCEL_QUESTION = 206,
    IDS_DATE_RANGE = 207,
    IDS_SIZE_RANGE = 208,
    IDS_SIZE_NEGATIVE = 209,
    IDS_SIZE_UNIT = 210,
    IDS_DELETE_QUESTION = 211,
    IDS_DELETE_FAILED = 212,
    IDS_CHECKSUM_FAILED = 213,
    IDS_DUPLICATE_TEST = 214,
    IDS_SPLIT_HELP = 215,
    IDS_START_FAILED = 240,
    IDS_TIP_SEARCH_STRINGS = 2000,
    IDS_TIP_FILE_NAMES = 2001,
    IDS_SIZE_LIMIT_NOTE = 2005,
    IDS_TIP_DIRECTORY = 2006,
    IDS_TIP_SUBDIRECTORIES = 2007,
    IDS_TIP_CASE_SENSITIVE = 2008,
    IDS_TIP_DUPLICATES = 2009,
    IDS_TIP_UNICODE = 2010,
    IDS_TIP_BROWSE = 2011,
    IDS_CMD_START_SEARCH = 32771,
    IDS_CMD_SORT = 32774,
    IDS_APP_TITLE = 57344,
    IDS_IDLE_MESSAGE = 57345,
    IDS_CMD_ABOUT = 57664,
    IDS_UNTITLED = 61443,
    IDS_ASK_TO_SAVE = 61456,
    IDS_OPEN_FAILED = 61697,
    IDS_SAVE_FAILED = 61698,
    IDS_UNEXPECTED_FORMAT = 61859,
};

// The text of a string id; empty for an unknown id.
QString LoadString(int id);

// The text of a string id with its first "%s" or "%1" replaced by arg. The
// argument is inserted as it is: a "%1" inside a path stays a "%1".
QString FormatString(int id, const QString& arg);
