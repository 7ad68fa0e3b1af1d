/*
 * Builds the content check run before a duplicate is removed. It reads the open file to its end in
 * 1 MiB pieces through MD5, then checks the length against the walk's size before comparing hex
 * digests.
 */
#include "engine/DigestCheck.h"

#include "engine/MD5.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t READ_PIECE = 1 << 20;

// The MD5 digest of everything the file yields from its start, and its
// length; 0 or the errno.
int digestAll(int fd, const std::function<bool()>& isCancelled, MD5& md5, std::uint64_t& length)
{
    std::vector<char> buffer(READ_PIECE);
    length = 0;
    for (;;) {
        if (isCancelled && isCancelled())
            return ECANCELED;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // An interrupted read is retried; it is not counted as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        md5.Update(buffer.data(), static_cast<std::size_t>(n));
        length += static_cast<std::uint64_t>(n);
    }
}

}  // namespace

ContentCheck DigestCheck(std::uint64_t size, const QString& hexDigest, std::function<bool()> isCancelled)
{
    return [size, hexDigest, isCancelled = std::move(isCancelled)](int fd) {
        MD5 md5;
        std::uint64_t length = 0;
        if (const int error = digestAll(fd, isCancelled, md5, length))
            return error;
        // Checked before the digest, so a file that grew or shrank, say 12 bytes read where 10
        // were expected, differs without comparing digests.
        if (length != size)
            return CONTENT_DIFFERS;
        // An empty file carries no digest, so yielding nothing is enough to pass.
        if (size == 0)
            return 0;
        md5.Finalize();
        // Compared without regard to case, so the letters of hexDigest may be upper or lower case.
        return md5.GetHexDigest().compare(hexDigest, Qt::CaseInsensitive) == 0 ? 0 : CONTENT_DIFFERS;
    };
}
