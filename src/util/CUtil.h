#pragma once

#include <QByteArrayView>
#include <QString>

// Path splitting for the result list: drive, directory, name and extension.
class CUtil
{
public:
    CUtil() = default;
    virtual ~CUtil() = default;

    // Splits path into its parts: the directory keeps its leading and trailing
    // '/', the last dot of the last component starts the extension (dot
    // included). Linux paths have no drive, so m_strDrive stays empty.
    void SplitPath(const QString& path);

    // Where SplitPath cuts: the name starts at nameStart, the extension at
    // extensionStart (the path's size when there is none). The byte form cuts
    // a native path alike: '/' and '.' are single bytes in every encoding we meet.
    struct PathCuts
    {
        qsizetype nameStart;
        qsizetype extensionStart;
    };
    static PathCuts CutsOf(QStringView path);
    static PathCuts CutsOf(QByteArrayView path);

    QString m_strDrive;
    QString m_strDir;
    QString m_strFName;
    QString m_strExt;
};
