/*
 * Opens the buffer at construction; Detach swaps its bytes out and rewinds.
 */
#include "framework/CMemFile.h"

CMemFile::CMemFile()
{
    open(QIODevice::ReadWrite);
}

QByteArray CMemFile::Detach()
{
    QByteArray bytes;
    bytes.swap(buffer());
    seek(0);
    return bytes;
}
