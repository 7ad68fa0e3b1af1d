#pragma once

#include "model/CSearchErgebnis.h"

#include <vector>

// The owning result set: deletes every record it still holds when destroyed.
// RemoveAt does not delete; whoever removes a record deletes it first.
class CSearchErgebnisArray
{
public:
    CSearchErgebnisArray() = default;
    CSearchErgebnisArray(const CSearchErgebnisArray&) = delete;
    CSearchErgebnisArray& operator=(const CSearchErgebnisArray&) = delete;
    virtual ~CSearchErgebnisArray();

    void Add(CSearchErgebnis* record) { m_records.push_back(record); }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    CSearchErgebnis* GetAt(int index) const { return m_records[static_cast<std::size_t>(index)]; }
    CSearchErgebnis* operator[](int index) const { return GetAt(index); }
    void RemoveAt(int index) { m_records.erase(m_records.begin() + index); }
    // Deletes the record at index but keeps its slot empty, so no index moves;
    // RemoveEmptySlots closes the gaps afterwards in one linear sweep.
    void DeleteInPlace(int index);
    void RemoveEmptySlots();

private:
    std::vector<CSearchErgebnis*> m_records;
};
