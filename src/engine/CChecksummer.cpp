#include "engine/CChecksummer.h"

#include "engine/MD5.h"
#include "platform/FileError.h"
#include "platform/SharedReadFile.h"

#include <algorithm>

namespace {

// Digesting is far slower than reading, so pieces that stay in the cache
// between the read and the digest beat whole 100 MiB chunks (about a tenth
// less time), and the buffer stays small.
constexpr std::size_t READ_PIECE = 1 << 20;

}  // namespace

CChecksummer::CChecksummer(std::size_t chunkLimit)
    : m_readSize(std::clamp<std::size_t>(chunkLimit, 1, READ_PIECE)), m_buffer(m_readSize)
{
}

bool CChecksummer::FileChecksum(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                                std::array<unsigned char, 16>& digest, QString& text, ReadFailure* failure)
{
    digest.fill(0);
    text.clear();
    if (failure)
        *failure = {};
    if (size == 0)
        return true;
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_readSize));
    MD5 md5;
    std::uint64_t digested = 0;
    try {
        SharedReadFile file;
        file.Open(nativePath, path);
        char* buffer = m_buffer.Reserve(piece);
        PieceReader reader(file, m_isCancelled, piece);
        for (std::size_t n = piece; n == piece;) {
            n = reader.Read(buffer, piece);
            md5.Update(buffer, n);
            digested += n;
        }
        if (reader.isCancelled())
            return false;
    } catch (const CFileException& exception) {
        if (failure)
            *failure = ReadFailure::fromException(exception);
        return false;
    }
    // Bytes that were not digested must never pair.
    if (digested != size) {
        if (failure)
            failure->kind = ReadFailure::Kind::ShortRead;
        return false;
    }
    md5.Finalize();
    digest = md5.GetRawDigest();
    text = md5.GetHexDigest();
    return true;
}
