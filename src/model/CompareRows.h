#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

class ResultRow;
class RowChunks;
struct SortKey;

// Compares two rows under a key list ended by SORT_END: negative puts a first,
// positive b, 0 when every key finds them equal.
int CompareRows(const ResultRow& a, const ResultRow& b, const SortKey* keys);

// Stable sort: rows equal under the whole key list keep their order.
void SortRows(std::vector<ResultRow>& rows, const SortKey* keys);
// The order SortRows would give: order[i] is the old index of the row that
// goes to place i.
std::vector<std::uint32_t> SortedOrder(const std::vector<ResultRow>& rows, const SortKey* keys);
std::vector<std::uint32_t> SortedOrder(const RowChunks& rows, const SortKey* keys);
// Puts rows[order[i]] at place i; order is used up.
void ApplyOrder(std::vector<ResultRow>& rows, std::vector<std::uint32_t>& order);

// Code unit comparison folding only A-Z to a-z; a prefix comes first.
int CompareNoCase(QStringView a, QStringView b);
// Ordinal code unit comparison.
int CompareCase(QStringView a, QStringView b);
