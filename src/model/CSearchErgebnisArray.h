#pragma once

#include "model/CSearchErgebnis.h"

#include <vector>

// The result set: the records by value, in the order they were added. A
// record leaves by marking: MarkForRemoval keeps every index where it is, so
// a loop can go on over the set; RemoveMarked then erases all marked records
// in one pass and keeps the order of the rest.
class CSearchErgebnisArray
{
public:
    CSearchErgebnisArray() = default;
    CSearchErgebnisArray(const CSearchErgebnisArray&) = delete;
    CSearchErgebnisArray& operator=(const CSearchErgebnisArray&) = delete;

    // Appends a record with the defaults of construction; the reference is
    // valid until the next Add or RemoveMarked.
    CSearchErgebnis& Add() { return m_records.emplace_back(); }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    CSearchErgebnis& GetAt(int index) { return m_records[static_cast<std::size_t>(index)]; }
    const CSearchErgebnis& GetAt(int index) const { return m_records[static_cast<std::size_t>(index)]; }
    CSearchErgebnis& operator[](int index) { return GetAt(index); }
    const CSearchErgebnis& operator[](int index) const { return GetAt(index); }

    void MarkForRemoval(int index);
    bool isMarkedForRemoval(int index) const;
    void RemoveMarked();

private:
    std::vector<CSearchErgebnis> m_records;
    std::vector<bool> m_marked;  // empty while nothing is marked
};
