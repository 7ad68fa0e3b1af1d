#include "model/RowChunks.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

constexpr std::size_t CHUNK = RowChunks::CHUNK_ROWS;

ResultRow numbered(std::size_t number)
{
    ResultRow row;
    row.m_nSize = number;
    return row;
}

std::vector<std::uint64_t> numbersOf(const RowChunks& rows)
{
    std::vector<std::uint64_t> numbers;
    for (std::size_t i = 0; i < rows.size(); ++i)
        numbers.push_back(rows[i].m_nSize);
    return numbers;
}

RowChunks numberedRows(std::size_t count)
{
    RowChunks rows;
    std::vector<ResultRow> piece;
    for (std::size_t i = 0; i < count; ++i)
        piece.push_back(numbered(i));
    rows.Append(std::move(piece));
    return rows;
}

}  // namespace

// Removals that start, end or lie inside a block, across one or two borders,
// and that take the last rows, each against the same removal in a vector.
TEST(RowChunksTest, EraseAroundBlockBorders)
{
    const struct {
        std::size_t count;
        std::size_t first;
        std::size_t last;
    } cases[] = {
        {1, 0, 1},
        {CHUNK, CHUNK - 1, CHUNK},
        {CHUNK + 1, CHUNK, CHUNK + 1},
        {CHUNK + 1, 0, 1},
        {CHUNK + 1, CHUNK - 2, CHUNK + 1},
        {2 * CHUNK + 1, CHUNK - 1, CHUNK + 1},
        {2 * CHUNK + 1, 10, CHUNK + 10},
        {2 * CHUNK + 1, 0, CHUNK},
        {2 * CHUNK + 1, 0, 2 * CHUNK + 1},
        {3 * CHUNK, CHUNK, 2 * CHUNK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " rows, erase " << c.first << " to " << c.last);
        RowChunks rows = numberedRows(c.count);
        std::vector<std::uint64_t> expected(c.count);
        std::iota(expected.begin(), expected.end(), 0u);
        rows.Erase(c.first, c.last);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.first),
                       expected.begin() + static_cast<std::ptrdiff_t>(c.last));
        EXPECT_EQ(rows.size(), expected.size());
        EXPECT_EQ(numbersOf(rows), expected);
        // The store goes on growing where it was cut.
        rows.push_back(numbered(99'999));
        expected.push_back(99'999);
        EXPECT_EQ(numbersOf(rows), expected);
    }
}

// A copy's blocks hold only their rows; it and the store it came from grow
// on their own, and a store appended to another keeps its order.
TEST(RowChunksTest, CopiesAndAppendedStoresKeepTheirRows)
{
    for (std::size_t count : {std::size_t {1}, CHUNK - 1, CHUNK, CHUNK + 1, 2 * CHUNK + 3}) {
        SCOPED_TRACE(count);
        RowChunks original = numberedRows(count);
        RowChunks copy = original;
        copy.push_back(numbered(count));
        std::vector<std::uint64_t> expected(count + 1);
        std::iota(expected.begin(), expected.end(), 0u);
        EXPECT_EQ(numbersOf(copy), expected);
        EXPECT_EQ(original.size(), count);

        RowChunks tail = numberedRows(CHUNK + 2);
        original.Append(std::move(tail));
        EXPECT_TRUE(tail.empty());
        ASSERT_EQ(original.size(), count + CHUNK + 2);
        EXPECT_EQ(original[count - 1].m_nSize, count - 1);
        EXPECT_EQ(original[count].m_nSize, 0u);
        EXPECT_EQ(original[count + CHUNK + 1].m_nSize, CHUNK + 1);
    }
}
