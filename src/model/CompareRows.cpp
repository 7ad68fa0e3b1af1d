#include "model/CompareRows.h"

#include "model/ResultRow.h"
#include "model/SortKey.h"

#include <algorithm>

namespace {

inline char16_t foldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

template <typename Fold>
int compareUnits(const QString& a, const QString& b, Fold fold)
{
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.utf16());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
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
    case COL_FILENAME: return CompareNoCase(a.m_strFileName, b.m_strFileName);
    case COL_EXTENSION: return CompareNoCase(a.m_strExtension, b.m_strExtension);
    case COL_IS_DIRECTORY: return int(a.m_bDirectory) - int(b.m_bDirectory);
    case COL_FOUND: return CompareCase(a.m_strFound, b.m_strFound);
    // Earlier and later are false unless both dates are valid.
    case COL_MODIFIED: return a.m_dtModified > b.m_dtModified ? 1 : (a.m_dtModified < b.m_dtModified ? -1 : 0);
    case COL_SIZE: return threeWay(a.m_nSize, b.m_nSize);
    case COL_CHECKSUM: return CompareNoCase(a.m_strChecksum, b.m_strChecksum);
    default: return 0;
    }
}

}  // namespace

int CompareNoCase(const QString& a, const QString& b)
{
    return compareUnits(a, b, foldAscii);
}

int CompareCase(const QString& a, const QString& b)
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
    std::stable_sort(rows.begin(), rows.end(),
                     [keys](const ResultRow& a, const ResultRow& b) { return CompareRows(a, b, keys) < 0; });
}
