#pragma once

#include "platform/COleDateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class CHint;

// One row of the result list: the display copy of an announced result, built
// from its hint. The window, the command-line front end and the tests share it.
class ResultRow
{
public:
    // previous: the row added before; an equal folder or extension shares its
    // text, which keeps large result lists small.
    static ResultRow fromHint(const CHint& hint, const ResultRow* previous = nullptr);

    QString FullPath() const { return m_strFolder + m_strFileName + m_strExtension; }
    // The exact path bytes, for open, delete and reveal.
    QByteArray NativePath() const;
    // The text of one column (ColumnCode), as the list shows it.
    QString CellText(int column) const;
    QStringList CellTexts() const;

    QString m_strFolder;      // directory, ending in '/'
    QString m_strFileName;    // name without extension
    QString m_strExtension;   // from the last dot on, or empty
    COleDateTime m_dtModified;
    std::int64_t m_nSize = 0;
    QString m_strFound;
    QString m_strChecksum;
    bool m_bDirectory = false;
    QByteArray m_nativePath;  // only when it differs from the encoded display path
};

// "%d.%m.%Y %H:%M:%S"; empty for a null date, "Invalid DateTime" for an
// invalid one.
QString FormatRowDate(const COleDateTime& date);
// The same text as Latin-1 bytes written to text; returns its length.
constexpr qsizetype ROW_DATE_CAPACITY = 20;
qsizetype FormatRowDate(const COleDateTime& date, char (&text)[ROW_DATE_CAPACITY]);
