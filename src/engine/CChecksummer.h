#pragma once

#include "engine/Constants.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Forms the MD5 digest of a file's present content. Keeps one read buffer.
class CChecksummer
{
public:
    explicit CChecksummer(std::size_t chunkLimit = CHUNK_LIMIT);

    // Size 0: the file is not opened, zero digest, empty text, true.
    // False (empty text) when the file cannot be opened or read.
    bool FileChecksum(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                      std::array<unsigned char, 16>& digest, QString& text);

private:
    std::size_t m_chunkLimit;
    std::vector<char> m_buffer;
};
