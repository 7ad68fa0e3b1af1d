#pragma once

// Column codes of the result list, in display order.
enum ColumnCode : int {
    COL_DIRECTORY = 0,
    COL_FILENAME = 1,
    COL_EXTENSION = 2,
    COL_IS_DIRECTORY = 3,
    COL_FOUND = 4,
    COL_MODIFIED = 5,
    COL_SIZE = 6,
    COL_CHECKSUM = 7,
    // The window's column of duplicate groups; sorted by a header click only.
    COL_GROUP = 8,
};
// The eight columns every front end shows (the command line's cells, the
// sort dialog); the window's list adds the group column.
constexpr int COLUMN_COUNT = 8;
constexpr int LIST_COLUMN_COUNT = 9;

constexpr int SORT_END = 0xFFFF;
// At most four criteria plus the end entry.
constexpr int MAX_SORT_CRITERIA = 4;

// One sort criterion: a column code and +1 (ascending) or -1 (descending).
// A key list ends with an entry whose column is SORT_END.
struct SortKey
{
    int column;
    int factor;
};
