#include "model/CSearchErgebnisArray.h"

#include <algorithm>

CSearchErgebnisArray::~CSearchErgebnisArray()
{
    for (CSearchErgebnis* record : m_records)
        delete record;
}

void CSearchErgebnisArray::DeleteInPlace(int index)
{
    CSearchErgebnis*& slot = m_records[static_cast<std::size_t>(index)];
    delete slot;
    slot = nullptr;
}

void CSearchErgebnisArray::RemoveEmptySlots()
{
    m_records.erase(std::remove(m_records.begin(), m_records.end(), nullptr), m_records.end());
}
