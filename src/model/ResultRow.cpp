#include "model/ResultRow.h"

#include "model/CHint.h"
#include "model/GroupThousands.h"
#include "model/SortKey.h"
#include "util/CUtil.h"

#include <QFile>

ResultRow ResultRow::fromHint(const CHint& hint, const QString& previousFolder)
{
    CUtil parts;
    parts.SplitPath(hint.m_strPath);

    ResultRow row;
    const QString folder = parts.m_strDrive + parts.m_strDir;
    row.m_strFolder = folder == previousFolder ? previousFolder : folder;
    row.m_strFileName = parts.m_strFName;
    row.m_strExtension = parts.m_strExt;
    row.m_dtModified = hint.m_dtModified;
    row.m_nSize = static_cast<std::int64_t>(hint.m_nSize);
    row.m_strFound = hint.m_strText;
    row.m_strChecksum = hint.m_strChecksum;
    row.m_bDirectory = hint.m_bDirectory;
    if (!hint.m_nativePath.isEmpty() && hint.m_nativePath != QFile::encodeName(hint.m_strPath))
        row.m_nativePath = hint.m_nativePath;
    return row;
}

QByteArray ResultRow::NativePath() const
{
    return m_nativePath.isEmpty() ? QFile::encodeName(FullPath()) : m_nativePath;
}

QString ResultRow::CellText(int column) const
{
    switch (column) {
    case COL_DIRECTORY: return m_strFolder;
    case COL_FILENAME: return m_strFileName;
    case COL_EXTENSION: return m_strExtension;
    case COL_IS_DIRECTORY: return m_bDirectory ? QStringLiteral("Ja") : QString();
    case COL_FOUND: return m_strFound;
    case COL_MODIFIED: return FormatRowDate(m_dtModified);
    case COL_SIZE: return GroupThousands(QString::number(m_nSize));
    case COL_CHECKSUM: return m_strChecksum;
    default: return QString();
    }
}

QStringList ResultRow::CellTexts() const
{
    QStringList texts;
    texts.reserve(COLUMN_COUNT);
    for (int column = 0; column < COLUMN_COUNT; ++column)
        texts.append(CellText(column));
    return texts;
}

QString FormatRowDate(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::null)
        return QString();
    const int year = date.GetYear();
    if (!date.isValid() || year < 0)
        return QStringLiteral("Invalid DateTime");
    return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", date.GetDay(), date.GetMonth(), year,
                             date.GetHour(), date.GetMinute(), date.GetSecond());
}
