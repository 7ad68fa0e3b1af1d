#include "model/CompareRows.h"

#include "model/ResultRow.h"
#include "model/RowChunks.h"
#include "model/SortKey.h"
#include "platform/AsciiCase.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

bool isSameText(QStringView a, QStringView b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

template <typename Fold>
int compareUnits(QStringView a, QStringView b, Fold fold)
{
    // Rows of one folder share its text: nothing to compare then.
    if (isSameText(a, b))
        return 0;
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    const qsizetype n = std::min(a.size(), b.size());
    // Equal units fold alike: skip the common start (long in sibling paths)
    // four units at a time before folding.
    qsizetype i = 0;
    while (i + 4 <= n && std::memcmp(pa + i, pb + i, 4 * sizeof(char16_t)) == 0)
        i += 4;
    for (; i < n; ++i) {
        const int ca = fold(pa[i]);
        const int cb = fold(pb[i]);
        if (ca != cb)
            return ca - cb;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T>
int threeWay(T a, T b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

int compareColumn(const ResultRow& a, const ResultRow& b, int column)
{
    switch (column) {
    case COL_DIRECTORY: return CompareNoCase(a.m_strFolder, b.m_strFolder);
    case COL_FILENAME: return CompareNoCase(a.FileName(), b.FileName());
    case COL_EXTENSION: return CompareNoCase(a.Extension(), b.Extension());
    case COL_IS_DIRECTORY: return int(a.m_bDirectory) - int(b.m_bDirectory);
    case COL_FOUND: return CompareCase(a.Found(), b.Found());
    // Earlier and later are false unless both dates are valid.
    case COL_MODIFIED: return a.Modified() > b.Modified() ? 1 : (a.Modified() < b.Modified() ? -1 : 0);
    case COL_SIZE: return threeWay(a.m_nSize, b.m_nSize);
    case COL_CHECKSUM: return CompareNoCase(a.Checksum(), b.Checksum());
    case COL_GROUP: return threeWay(a.Group(), b.Group());
    default: return 0;
    }
}

QStringView textOf(const ResultRow& row, int column)
{
    switch (column) {
    case COL_DIRECTORY: return row.m_strFolder;
    case COL_FILENAME: return row.FileName();
    case COL_EXTENSION: return row.Extension();
    case COL_FOUND: return row.Found();
    default: return row.Checksum();
    }
}

bool isTextColumn(int column)
{
    return column == COL_DIRECTORY || column == COL_FILENAME || column == COL_EXTENSION || column == COL_FOUND
           || column == COL_CHECKSUM;
}

// Per row, the place of its value among the distinct values of the column;
// values the column compares as equal share a rank.
template <typename Rows>
std::vector<std::uint32_t> rankValues(const Rows& rows, int column)
{
    // Views into the rows, which outlive the ranking.
    QHash<QStringView, std::uint32_t> distinctIndex;
    std::vector<QStringView> distinct;
    std::vector<std::uint32_t> valueOfRow(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QStringView value = textOf(rows[i], column);
        // Neighbouring rows often share one text (the rows of a folder).
        if (i > 0 && isSameText(value, textOf(rows[i - 1], column))) {
            valueOfRow[i] = valueOfRow[i - 1];
            continue;
        }
        auto it = distinctIndex.constFind(value);
        if (it == distinctIndex.constEnd()) {
            it = distinctIndex.insert(value, static_cast<std::uint32_t>(distinct.size()));
            distinct.push_back(value);
        }
        valueOfRow[i] = it.value();
    }
    const auto compare = column == COL_FOUND ? CompareCase : CompareNoCase;
    std::vector<std::uint32_t> byValue(distinct.size());
    std::iota(byValue.begin(), byValue.end(), 0u);
    std::sort(byValue.begin(), byValue.end(),
              [&](std::uint32_t a, std::uint32_t b) { return compare(distinct[a], distinct[b]) < 0; });
    std::vector<std::uint32_t> rankOfValue(distinct.size());
    for (std::size_t i = 0; i < byValue.size(); ++i) {
        const bool tie = i > 0 && compare(distinct[byValue[i - 1]], distinct[byValue[i]]) == 0;
        rankOfValue[byValue[i]] = tie ? rankOfValue[byValue[i - 1]] : static_cast<std::uint32_t>(i);
    }
    for (std::uint32_t& value : valueOfRow)
        value = rankOfValue[value];
    return valueOfRow;
}

template <typename Rows>
std::vector<std::uint32_t> sortedOrder(const Rows& rows, const SortKey* keys)
{
    // The first key decides most comparisons: with a text column it is
    // turned into ranks once, so the sort compares numbers instead of long
    // paths. Positions are sorted, then the rows follow them in place.
    const int first = keys->column;
    const std::vector<std::uint32_t> ranks = isTextColumn(first) ? rankValues(rows, first) : std::vector<std::uint32_t>();
    const SortKey* rest = ranks.empty() ? keys : keys + 1;
    const int factor = keys->factor;
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (!ranks.empty() && ranks[a] != ranks[b])
            return (ranks[a] < ranks[b]) == (factor > 0);
        return CompareRows(rows[a], rows[b], rest) < 0;
    });
    return order;
}

}  // namespace

// Follows the permutation's cycles, so no second set of rows is needed
// (large result lists stay half the size).
void ApplyOrder(std::vector<ResultRow>& rows, std::vector<std::uint32_t>& order)
{
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        ResultRow held = std::move(rows[start]);
        std::size_t to = start;
        while (order[to] != start) {
            const std::size_t from = order[to];
            rows[to] = std::move(rows[from]);
            order[to] = static_cast<std::uint32_t>(to);
            to = from;
        }
        rows[to] = std::move(held);
        order[to] = static_cast<std::uint32_t>(to);
    }
}

int CompareNoCase(QStringView a, QStringView b)
{
    // Folding down keeps '_' and the other units between 'Z' and 'a' before letters.
    return compareUnits(a, b, FoldAsciiLower<char16_t>);
}

int CompareCase(QStringView a, QStringView b)
{
    return compareUnits(a, b, [](char16_t c) { return c; });
}

int CompareRows(const ResultRow& a, const ResultRow& b, const SortKey* keys)
{
    for (const SortKey* key = keys; key->column != SORT_END; ++key) {
        const int r = compareColumn(a, b, key->column) * key->factor;
        if (r != 0)
            return r;
    }
    return 0;
}

void SortRows(std::vector<ResultRow>& rows, const SortKey* keys)
{
    std::vector<std::uint32_t> order = SortedOrder(rows, keys);
    ApplyOrder(rows, order);
}

std::vector<std::uint32_t> SortedOrder(const std::vector<ResultRow>& rows, const SortKey* keys)
{
    return sortedOrder(rows, keys);
}

std::vector<std::uint32_t> SortedOrder(const RowChunks& rows, const SortKey* keys)
{
    return sortedOrder(rows, keys);
}
