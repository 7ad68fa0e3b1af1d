#include "framework/CArchiveException.h"

#include "framework/StringTable.h"

CArchiveException::CArchiveException(Cause cause)
    : m_cause(cause), m_what(GetErrorMessage().toUtf8())
{
}

QString CArchiveException::GetErrorMessage() const
{
    // Both causes look the same to the user: the file is not what we expect.
    return LoadString(IDS_UNEXPECTED_FORMAT);
}
