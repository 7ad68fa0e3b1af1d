#include "model/CHint.h"

#include "model/CSearchErgebnis.h"

CHint CHint::fromResult(const CSearchErgebnis& record)
{
    CHint hint;
    hint.m_bValid = true;
    hint.m_strPath = record.m_strPath;
    hint.m_dtModified = record.m_dtModified;
    hint.m_nSize = record.m_nSize;
    hint.m_strChecksum = record.m_strChecksum;
    hint.m_bDirectory = record.m_bDirectory;
    hint.m_strText = record.m_strFound;
    hint.m_nativePath = record.m_nativePath;
    return hint;
}

CHint CHint::fromError(const QString& path, const QString& message, const QByteArray& nativePath)
{
    CHint hint;
    hint.m_bValid = true;
    hint.m_strPath = path;
    hint.m_strText = message;
    hint.m_nativePath = nativePath;
    return hint;
}
