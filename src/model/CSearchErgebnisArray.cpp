/*
 * Appends records into fixed-size blocks and removes them in bulk. Add opens a new block, reserved
 * to full size, whenever the last block is full. Marks live in a bit vector that grows to the
 * current count only when needed. RemoveMarked moves the surviving records forward, then Truncate
 * drops the tail and any emptied blocks.
 */
#include "model/CSearchErgebnisArray.h"

#include <utility>

CSearchErgebnis& CSearchErgebnisArray::Add()
{
    // With a BLOCK_SIZE of 4096, the 4097th record starts block 1 at slot 0.
    if (m_blocks.empty() || m_blocks.back().size() == BLOCK_SIZE) {
        m_blocks.emplace_back().reserve(BLOCK_SIZE);
    }
    ++m_count;
    return m_blocks.back().emplace_back();
}

void CSearchErgebnisArray::MarkForRemoval(int index)
{
    // Records may be added after the first mark.
    if (m_marked.size() < static_cast<std::size_t>(m_count))
        m_marked.resize(static_cast<std::size_t>(m_count));
    m_marked[static_cast<std::size_t>(index)] = true;
}

bool CSearchErgebnisArray::isMarkedForRemoval(int index) const
{
    // Indices beyond the vector belong to records added since the last mark and count as unmarked.
    return static_cast<std::size_t>(index) < m_marked.size() && m_marked[static_cast<std::size_t>(index)];
}

void CSearchErgebnisArray::RemoveMarked()
{
    if (m_marked.empty())
        return;
    // Brings the marks up to m_count, so records added after the last mark read as unmarked.
    m_marked.resize(static_cast<std::size_t>(m_count));
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (m_marked[static_cast<std::size_t>(i)])
            continue;
        if (kept != i)
            GetAt(kept) = std::move(GetAt(i));
        ++kept;
    }
    Truncate(kept);
    m_marked.clear();
}

void CSearchErgebnisArray::Truncate(int count)
{
    while (m_count > count) {
        std::vector<CSearchErgebnis>& last = m_blocks.back();
        // At most the size of the last block is dropped per pass; for example, cutting 5000
        // records to 100 removes 904 and then 3996, across two blocks.
        const auto drop = std::min<std::size_t>(last.size(), static_cast<std::size_t>(m_count - count));
        last.erase(last.end() - static_cast<std::ptrdiff_t>(drop), last.end());
        m_count -= static_cast<int>(drop);
        if (last.empty())
            m_blocks.pop_back();
    }
}
