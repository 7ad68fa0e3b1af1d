#pragma once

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

    QString m_strDrive;
    QString m_strDir;
    QString m_strFName;
    QString m_strExt;
};
