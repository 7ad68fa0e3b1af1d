#include "engine/RecordPath.h"

#include "model/CSearchErgebnis.h"

#include <QFile>

QByteArray NativePathOf(const CSearchErgebnis& record)
{
    return record.m_nativePath.isEmpty() ? QFile::encodeName(record.m_strPath) : record.m_nativePath;
}
