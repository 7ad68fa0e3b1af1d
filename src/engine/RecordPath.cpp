/*
 * Chooses the record's own path bytes, else encodes its display path.
 */
#include "engine/RecordPath.h"

#include "model/CSearchErgebnis.h"

#include <QFile>

QByteArray NativePathOf(const CSearchErgebnis& record)
{
    return record.NativeBytes().isEmpty() ? QFile::encodeName(record.Path()) : record.NativeBytes();
}
