#pragma once

#include <QBuffer>

// A growable file in memory, open for reading and writing from the start.
class CMemFile : public QBuffer
{
public:
    CMemFile();

    // Gives the whole buffer up; the file is empty afterwards.
    QByteArray Detach();
};
