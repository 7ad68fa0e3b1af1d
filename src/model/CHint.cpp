#include "model/CHint.h"

#include "model/CSearchErgebnis.h"

// Copies a result record into a hint marked valid. Path() joins folder and name into a new string,
// while the folder and name copies share the record's texts.
CHint CHint::fromResult(const CSearchErgebnis& record)
{
    CHint hint;
    hint.m_bValid = true;
    hint.m_strPath = record.Path();
    hint.m_strFolder = record.m_strFolder;
    hint.m_strName = record.m_strName;
    hint.m_dtModified = record.m_dtModified;
    hint.m_nSize = record.m_nSize;
    hint.m_identity = record.m_identity;
    hint.m_strChecksum = record.ChecksumText();
    hint.m_bDirectory = record.m_bDirectory;
    hint.m_strText = record.Found();
    hint.m_nativePath = record.NativeBytes();
    return hint;
}

// An error hint carries its message in the text field and leaves every result field at its
// default.
CHint CHint::fromError(const QString& path, const QString& message, const QByteArray& nativePath)
{
    CHint hint;
    hint.m_bValid = true;
    hint.m_strPath = path;
    hint.m_strText = message;
    hint.m_nativePath = nativePath;
    return hint;
}
