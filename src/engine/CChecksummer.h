#pragma once

#include "engine/Constants.h"
#include "engine/PieceReader.h"
#include "engine/ReadBuffer.h"
#include "model/RunEvents.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Forms the MD5 digest of a file's content. Keeps one read buffer from file
// to file: the size, at most the chunk limit and at most 1 MiB.
class CChecksummer
{
public:
    explicit CChecksummer(std::size_t chunkLimit = CHUNK_LIMIT);

    // Size 0: the file is not opened; zero digest, empty text, true.
    // Otherwise digests the file up to the size it had when opened. The
    // digest stands for exactly size bytes or for nothing: a file whose
    // length then differs from size (it changed since the walk) fails with
    // a ShortRead.
    // False, with a zero digest, an empty text and the failure (none when
    // cancelled), when the file cannot be opened or read (missing, locked,
    // no access, a directory, link or special file) or the cancel check
    // stopped the read. Running out of memory throws std::bad_alloc.
    bool FileChecksum(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                      std::array<unsigned char, 16>& digest, QString& text, ReadFailure* failure = nullptr);

    // Asked between the pieces of a file's read.
    void setCancelCheck(PieceReader::CancelCheck check) { m_isCancelled = std::move(check); }

private:
    std::size_t m_readSize;
    ReadBuffer m_buffer;
    PieceReader::CancelCheck m_isCancelled;
};
