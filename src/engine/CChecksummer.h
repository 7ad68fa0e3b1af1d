#pragma once

#include "engine/Constants.h"
#include "engine/ReadBuffer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Forms the MD5 digest of a file's present content. Keeps one read buffer
// from file to file: the size, at most the chunk limit and at most 1 MiB.
class CChecksummer
{
public:
    explicit CChecksummer(std::size_t chunkLimit = CHUNK_LIMIT);

    // Size 0: the file is not opened; zero digest, empty text, true.
    // Otherwise reads in pieces of the size (at most the buffer) until a short
    // read, so a file that grew since the walk is digested whole.
    // False, with a zero digest and an empty text, when the file cannot be
    // opened or read (missing, locked, no access, a directory or special
    // file). Running out of memory throws std::bad_alloc.
    bool FileChecksum(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                      std::array<unsigned char, 16>& digest, QString& text);

private:
    std::size_t m_readSize;
    ReadBuffer m_buffer;
};
