#pragma once

#include "model/CSearchErgebnisArray.h"
#include "platform/COleDateTime.h"

#include <QStringList>

#include <cstdint>

class CRunFeedback;

// What the walk's filters need, and the set that collects results.
class CSearchData
{
public:
    CSearchData() = default;
    CSearchData(const CSearchData&) = delete;
    CSearchData& operator=(const CSearchData&) = delete;
    virtual ~CSearchData() = default;

    QStringList m_arrPatterns;  // empty: every name passes
    bool m_bUseDate = false;
    COleDateTime m_dateFrom;
    COleDateTime m_dateTo;
    bool m_bUseSize = false;
    std::int64_t m_nSizeFrom = -1;  // -1: no bound
    std::int64_t m_nSizeTo = -1;
    // Content matching will open every kept file: while neither the date nor
    // the size filter is on, regular files then get their size and time from
    // the open file, and the walk does not stat them (their records carry
    // size 0 and a null date until then).
    bool m_bStatOnOpen = false;
    CRunFeedback* m_pMainFrame = nullptr;  // not owned
    CSearchErgebnisArray m_arrResults;
};
