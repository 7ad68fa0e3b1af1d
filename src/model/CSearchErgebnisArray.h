#pragma once

#include "model/CSearchErgebnis.h"

#include <vector>

// The result set: the records by value, in the order they were added. They
// sit in blocks of a fixed count, so the set grows without moving a record
// (no second copy of the set while it grows) and a record's reference stays
// valid until RemoveMarked. A record leaves by marking: MarkForRemoval keeps
// every index where it is, so a loop can go on over the set; RemoveMarked
// then erases all marked records in one pass and keeps the order of the rest.
class CSearchErgebnisArray
{
public:
    CSearchErgebnisArray() = default;
    CSearchErgebnisArray(const CSearchErgebnisArray&) = delete;
    CSearchErgebnisArray& operator=(const CSearchErgebnisArray&) = delete;

    // Appends a record with the defaults of construction.
    CSearchErgebnis& Add();
    int GetCount() const { return m_count; }
    CSearchErgebnis& GetAt(int index) { return m_blocks[blockOf(index)][slotOf(index)]; }
    const CSearchErgebnis& GetAt(int index) const { return m_blocks[blockOf(index)][slotOf(index)]; }
    CSearchErgebnis& operator[](int index) { return GetAt(index); }
    const CSearchErgebnis& operator[](int index) const { return GetAt(index); }

    void MarkForRemoval(int index);
    bool isMarkedForRemoval(int index) const;
    void RemoveMarked();

    static constexpr int BLOCK_SHIFT = 12;
    static constexpr int BLOCK_SIZE = 1 << BLOCK_SHIFT;

private:
    static std::size_t blockOf(int index) { return static_cast<std::size_t>(index) >> BLOCK_SHIFT; }
    static std::size_t slotOf(int index) { return static_cast<std::size_t>(index) & (BLOCK_SIZE - 1); }
    // Drops records from the end until count are left.
    void Truncate(int count);

    // Each block is reserved to BLOCK_SIZE once, so it never reallocates.
    std::vector<std::vector<CSearchErgebnis>> m_blocks;
    int m_count = 0;
    std::vector<bool> m_marked;  // empty while nothing is marked
};
