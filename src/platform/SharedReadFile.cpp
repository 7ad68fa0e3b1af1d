#include "platform/SharedReadFile.h"

#include "platform/FileError.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NONBLOCK keeps a FIFO without a writer from blocking the open; it has no
// effect on reading regular files. O_NOFOLLOW: a file swapped for a link
// since the walk must not lead elsewhere (ELOOP).
constexpr int OPEN_FLAGS = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

// File systems that cannot lock at all (NFS without a lock manager, some
// FUSE mounts) answer these; such files are read without the lock so that
// network mounts stay searchable.
bool isLockUnsupported(int error)
{
    return error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

// open(2) refuses paths of PATH_MAX bytes and more: walk there one
// directory at a time. -1 with errno on failure.
int openByComponents(const QByteArray& path)
{
    int directory = path.startsWith('/') ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    const QList<QByteArray> parts = path.split('/');
    qsizetype last = parts.size() - 1;
    while (last > 0 && parts[last].isEmpty())
        --last;
    int fd = -1;
    for (qsizetype i = 0; i <= last && directory != -1; ++i) {
        if (parts[i].isEmpty())
            continue;
        fd = ::openat(directory, parts[i].constData(), i == last ? OPEN_FLAGS : O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (directory != AT_FDCWD)
            ::close(directory);
        errno = error;
        if (i == last || fd < 0)
            return fd;
        directory = fd;
    }
    return -1;
}

int openForReading(const QByteArray& path)
{
    if (path.size() < PATH_MAX)
        return ::open(path.constData(), OPEN_FLAGS);
    return openByComponents(path);
}

}  // namespace

SharedReadFile::SharedReadFile(LockCall lock) : m_lock(lock ? lock : ::flock)
{
}

SharedReadFile::~SharedReadFile()
{
    Close();
}

void SharedReadFile::Open(const QByteArray& nativePath, const QString& displayPath)
{
    Close();
    m_path = displayPath;
    const int fd = openForReading(nativePath);
    if (fd < 0)
        throw CFileException::fromErrno(errno, m_path);
    m_fd = fd;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        fail(errno);
    if (!S_ISREG(info.st_mode))
        fail(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
    m_size = static_cast<std::uint64_t>(info.st_size);
    m_position = 0;
    m_modified = info.st_mtim;
    m_identity = FileIdentity::FromStat(info);
    m_hardLinked = info.st_nlink > 1;
    lock();
}

void SharedReadFile::lock()
{
    int result = 0;
    do {
        result = m_lock(m_fd, LOCK_SH | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && !isLockUnsupported(errno))
        fail(errno);
}

void SharedReadFile::fail(int error)
{
    Close();
    throw CFileException::fromErrno(error, m_path);
}

std::size_t SharedReadFile::Read(void* buffer, std::size_t count)
{
    char* next = static_cast<char*>(buffer);
    const std::uint64_t left = m_size > m_position ? m_size - m_position : 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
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
    m_position += done;
    return done;
}

std::size_t SharedReadFile::ReadPastSize(void* buffer, std::size_t count)
{
    ssize_t got = 0;
    do {
        got = ::read(m_fd, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throw CFileException::fromErrno(errno, m_path);
    m_position += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
}

std::size_t SharedReadFile::ReadHead(void* buffer, std::size_t count)
{
    ssize_t got = 0;
    do {
        got = ::pread(m_fd, buffer, count, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throw CFileException::fromErrno(errno, m_path);
    return static_cast<std::size_t>(got);
}

void SharedReadFile::Rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        throw CFileException::fromErrno(errno, m_path);
    m_position = 0;
}

std::int64_t SharedReadFile::SeekFromCurrent(std::int64_t offset)
{
    const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), SEEK_CUR);
    if (position < 0)
        throw CFileException::fromErrno(errno, m_path);
    m_position = static_cast<std::uint64_t>(position);
    return position;
}

void SharedReadFile::Close()
{
    if (m_fd >= 0) {
        // Closing drops the lock; a failed close of a file only read loses nothing.
        ::close(m_fd);
        m_fd = -1;
    }
}
