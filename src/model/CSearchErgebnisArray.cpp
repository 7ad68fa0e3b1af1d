#include "model/CSearchErgebnisArray.h"

#include <utility>

void CSearchErgebnisArray::MarkForRemoval(int index)
{
    if (m_marked.empty())
        m_marked.resize(m_records.size());
    m_marked[static_cast<std::size_t>(index)] = true;
}

bool CSearchErgebnisArray::isMarkedForRemoval(int index) const
{
    return !m_marked.empty() && m_marked[static_cast<std::size_t>(index)];
}

void CSearchErgebnisArray::RemoveMarked()
{
    if (m_marked.empty())
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_marked[i])
            continue;
        if (kept != i)
            m_records[kept] = std::move(m_records[i]);
        ++kept;
    }
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(kept), m_records.end());
    m_marked.clear();
}
