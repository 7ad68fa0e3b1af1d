#pragma once

#include "model/SortKey.h"

#include <array>
#include <cstdint>

class CArchive;

// The sort dialog's remembered state: for each of the four criteria the
// selected combo position (0 the empty entry, -1 none) and the ascending box.
// The defaults are what the dialog shows when nothing is stored.
struct CSortSettings
{
    std::array<int, MAX_SORT_CRITERIA> m_nCriterion {0, 0, 0, 0};
    std::array<bool, MAX_SORT_CRITERIA> m_bAscending {true, true, true, true};

    // Version 1, then four (i32 criterion, BOOL ascending) pairs: 36 bytes.
    // Raises CArchiveException when the data ends early.
    void Serialize(CArchive& ar);

    static constexpr std::uint32_t VERSION = 1;
    static constexpr int RECORD_SIZE = 36;
};
