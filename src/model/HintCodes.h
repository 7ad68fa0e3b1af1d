/*
 * Numbers sent as the hint of the document's update broadcast, saying what changed or what is
 * asked; the values leave gaps.
 */
#pragma once

// Update codes of the document broadcast.
enum HintCode : int {
    HINT_ADD_RESULT = 1,
    HINT_ADD_ERROR = 2,
    HINT_CLEAR = 3,
    HINT_RESULT_COUNT = 4,
    HINT_ERROR_COUNT = 5,
    HINT_START_SEARCH = 6,
    HINT_QUERY_CAN_SEARCH = 7,
    HINT_SERIALIZE = 10,
    HINT_QUERY_BUSY = 20,
    HINT_QUERY_SELECTED = 30,
    HINT_DELETE_MARKED = 31,
    HINT_QUERY_ITEMS = 32,
    HINT_SORT = 33,
};
