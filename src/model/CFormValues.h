#pragma once

#include "platform/COleDateTime.h"

#include <QString>

#include <cstdint>

class CArchive;

// The search form's values as one plain record: what a search run is fed with
// and what a .vrx document stores. Unit fields are combo indices (0 Byte,
// 1 KByte, 2 MByte, -1 none selected).
struct CFormValues
{
    QString m_strFileNames;
    QString m_strSuchstrings;
    QString m_strDirectory;
    bool m_bCaseSensitive = false;
    bool m_bSubdirectories = true;
    bool m_bUseDate = false;
    COleDateTime m_dateFrom;
    COleDateTime m_dateTo;
    bool m_bUseSize = false;
    QString m_strSizeFrom;
    int m_nSizeUnitFrom = 0;
    QString m_strSizeTo;
    int m_nSizeUnitTo = 0;
    bool m_bDuplicates = false;
    bool m_bUnicode = false;
    bool m_bDirectoryNames = false;

    // The form's block of a .vrx document (fields 2 to 18). Storing writes
    // version FORM_VERSION. Loading reads versions 1 to 7 (5 to 7 like 4),
    // keeps a unit on -1 and every member whose field the version lacks, and
    // takes the block only when every field is one a correct writer produces:
    // booleans 0 or 1, units -1 to 2, date statuses 0 to 2 with a valid date
    // inside the calendar, texts valid in their encoding. Otherwise it raises
    // CArchiveException and leaves every member as it was.
    void Serialize(CArchive& ar);

    static constexpr std::uint32_t FORM_VERSION = 4;
};
