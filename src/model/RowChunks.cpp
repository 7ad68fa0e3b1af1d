/*
 * Stores rows in chunks of CHUNK_ROWS, and each append goes to the last chunk, which is reserved
 * in full first. Row i sits at chunk i / CHUNK_ROWS, slot i % CHUNK_ROWS, which holds only while
 * every chunk but the last is full. Erase therefore moves the later rows up one by one across
 * chunk boundaries, then Truncate drops the tail.
 */
#include "model/RowChunks.h"

#include <utility>

void RowChunks::push_back(ResultRow row)
{
    LastWithRoom().push_back(std::move(row));
    ++m_nSize;
}

void RowChunks::Append(std::vector<ResultRow>&& rows)
{
    for (ResultRow& row : rows)
        push_back(std::move(row));
}

void RowChunks::Append(RowChunks&& rows)
{
    for (std::vector<ResultRow>& chunk : rows.m_chunks)
        Append(std::move(chunk));
    rows.m_chunks.clear();
    rows.m_nSize = 0;
}

void RowChunks::Erase(std::size_t first, std::size_t last)
{
    for (std::size_t from = last, to = first; from < m_nSize; ++from, ++to)
        (*this)[to] = std::move((*this)[from]);
    Truncate(m_nSize - (last - first));
}

// A copied block holds only its rows: it gets its full size before it grows,
// so that it grows once.
std::vector<ResultRow>& RowChunks::LastWithRoom()
{
    if (m_chunks.empty() || m_chunks.back().size() == CHUNK_ROWS)
        m_chunks.emplace_back();
    std::vector<ResultRow>& last = m_chunks.back();
    if (last.capacity() < CHUNK_ROWS)
        last.reserve(CHUNK_ROWS);
    return last;
}

void RowChunks::Truncate(std::size_t size)
{
    // For size 4097, this gives two chunks, and the last is resized to one row; size 0 leaves no
    // chunks.
    m_chunks.resize((size + CHUNK_ROWS - 1) / CHUNK_ROWS);
    if (!m_chunks.empty())
        m_chunks.back().resize(size - (m_chunks.size() - 1) * CHUNK_ROWS);
    m_nSize = size;
}
