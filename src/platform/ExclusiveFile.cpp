#include "platform/ExclusiveFile.h"

#include "platform/FileError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File systems that cannot lock at all (NFS without a lock manager, some
// FUSE mounts) answer these; such files are read without the lock so that
// network mounts stay searchable.
bool isLockUnsupported(int error)
{
    return error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

}  // namespace

ExclusiveFile::~ExclusiveFile()
{
    Close();
}

void ExclusiveFile::Open(const QByteArray& nativePath, const QString& displayPath)
{
    Close();
    m_path = displayPath;
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it has
    // no effect on reading regular files.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw CFileException::fromErrno(errno, m_path);
    m_fd = fd;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        fail(errno);
    if (!S_ISREG(info.st_mode))
        fail(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
    m_size = static_cast<std::uint64_t>(info.st_size);
    m_modified = info.st_mtim;
    lock();
}

void ExclusiveFile::lock()
{
    int result = 0;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && !isLockUnsupported(errno))
        fail(errno);
}

void ExclusiveFile::fail(int error)
{
    Close();
    throw CFileException::fromErrno(error, m_path);
}

std::size_t ExclusiveFile::Read(void* buffer, std::size_t count)
{
    char* next = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // Linux moves at most about 2 GiB per call.
        const std::size_t want = std::min<std::size_t>(count - done, INT_MAX);
        const ssize_t got = ::read(m_fd, next + done, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CFileException::fromErrno(errno, m_path);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::int64_t ExclusiveFile::SeekFromCurrent(std::int64_t offset)
{
    const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), SEEK_CUR);
    if (position < 0)
        throw CFileException::fromErrno(errno, m_path);
    return position;
}

void ExclusiveFile::Close()
{
    if (m_fd >= 0) {
        // Closing drops the lock; a failed close of a file only read loses nothing.
        ::close(m_fd);
        m_fd = -1;
    }
}
