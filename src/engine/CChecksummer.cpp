#include "engine/CChecksummer.h"

#include "engine/MD5.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileError.h"

#include <algorithm>

CChecksummer::CChecksummer(std::size_t chunkLimit)
    : m_chunkLimit(std::max<std::size_t>(chunkLimit, 1)), m_buffer(m_chunkLimit)
{
}

bool CChecksummer::FileChecksum(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                                std::array<unsigned char, 16>& digest, QString& text)
{
    digest.fill(0);
    text.clear();
    if (size == 0)
        return true;
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_chunkLimit));
    MD5 md5;
    try {
        ExclusiveFile file;
        file.Open(nativePath, path);
        char* buffer = m_buffer.Reserve(chunk);
        for (std::size_t n = chunk; n == chunk;) {
            n = file.Read(buffer, chunk);
            md5.Update(buffer, n);
        }
    } catch (const CFileException&) {
        return false;
    }
    md5.Finalize();
    digest = md5.GetRawDigest();
    text = md5.GetHexDigest();
    return true;
}
