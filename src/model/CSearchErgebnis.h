#pragma once

#include "platform/COleDateTime.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// One directory entry that passed the walk's filters. A plain value: the
// result set holds its records by value, without a heap block each.
class CSearchErgebnis
{
public:
    QString m_strPath;          // directory as walked (ending in '/') plus name
    COleDateTime m_dtModified;  // last-write time, local
    std::uint64_t m_nSize = 0;
    std::array<unsigned char, 16> m_checksum{};  // raw MD5, from the duplicate pass
    QString m_strChecksum;      // 32 lowercase hex digits, or empty
    QString m_strFound;         // found search strings joined by ", "
    bool m_bDuplicate = false;
    bool m_bDirectory = false;
    bool m_bSymLink = false;    // a link is listed but never entered, read or paired
    // A FIFO, socket or device: never opened, since opening some devices acts
    // on the hardware; never paired.
    bool m_bSpecialFile = false;
    // Exact path bytes, for open, delete and reveal; empty when they are those
    // of m_strPath encoded (read them through NativePathOf).
    QByteArray m_nativePath;
};
