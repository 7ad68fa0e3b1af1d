#pragma once

#include "platform/COleDateTime.h"

#include <QString>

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
    // Options newer than the first document format: a .vrx names them only
    // when they differ from these values.
    // Also search the text of documents (PDF, office files, EPUB, gzip).
    bool m_bDocuments = false;
    // The search-strings field is one regular expression.
    bool m_bRegex = false;
    // Names and patterns left out of the walk (comma-separated).
    QString m_strExclude;
    // Leave out names that begin with ".".
    bool m_bSkipHidden = false;
    // Do not enter directories on another file system than the start's.
    bool m_bOneFileSystem = false;
    // Do not enter the kernel's virtual file systems (proc, sysfs, ...).
    bool m_bSkipSystem = false;
};
