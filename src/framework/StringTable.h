#pragma once

#include <QString>

// Identifiers of the string table; the German texts live in StringTable.cpp.
enum StringId : int {
    IDS_DOC_TEMPLATE = 128,
    IDS_FILE_COUNT = 129,
    IDS_ERROR_COUNT = 130,
    IDS_CHOOSE_DIRECTORY = 200,
    IDS_READING_FILE = 201,
    IDS_DIRECTORY_MISSING = 202,
    IDS_READ_ERROR = 203,
    IDS_CANCEL_QUESTION = 206,
    IDS_DATE_RANGE = 207,
    IDS_SIZE_RANGE = 208,
    IDS_SIZE_NEGATIVE = 209,
    IDS_SIZE_UNIT = 210,
    IDS_DELETE_QUESTION = 211,
    IDS_DELETE_FAILED = 212,
    IDS_CHECKSUM_FAILED = 213,
    IDS_DUPLICATE_TEST = 214,
    IDS_OPEN_FAILED = 61697,
};

// The text of a string id; empty for an unknown id.
QString LoadString(int id);
