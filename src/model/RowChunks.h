#pragma once

#include "model/ResultRow.h"

#include <cstddef>
#include <vector>

// The result list's rows in blocks of a fixed size: a million rows come in
// without the whole set ever moving to a larger block (a vector's growth
// copies every row and faults in the new block in one go, a stall the
// window would show). Every block but the last is full.
class RowChunks
{
public:
    static constexpr std::size_t CHUNK_ROWS = 4096;

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    const ResultRow& operator[](std::size_t row) const { return m_chunks[row / CHUNK_ROWS][row % CHUNK_ROWS]; }
    ResultRow& operator[](std::size_t row) { return m_chunks[row / CHUNK_ROWS][row % CHUNK_ROWS]; }

    void push_back(ResultRow row);
    void Append(std::vector<ResultRow>&& rows);
    void Append(RowChunks&& rows);
    // Removes the rows first to last - 1; the rows after them move up.
    void Erase(std::size_t first, std::size_t last);

private:
    std::vector<ResultRow>& LastWithRoom();
    void Truncate(std::size_t size);

    std::vector<std::vector<ResultRow>> m_chunks;
    std::size_t m_nSize = 0;
};
