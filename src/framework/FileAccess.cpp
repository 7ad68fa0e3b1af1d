#include "framework/FileAccess.h"

#include "platform/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwErrno(int error, const QString& path)
{
    throw CFileException::fromErrno(error, path);
}

// Replacing a link would cut it; replace what it finally points to instead
// (symLinkTarget resolves one level only). A loop ends where open would
// give up with ELOOP.
QString resolveLink(const QString& path)
{
    constexpr int MAX_LINK_DEPTH = 40;
    QString resolved = path;
    for (int depth = 0; depth < MAX_LINK_DEPTH; ++depth) {
        const QFileInfo info(resolved);
        if (!info.isSymLink())
            break;
        resolved = info.symLinkTarget();
    }
    return resolved;
}

// A new name next to the target, created exclusively with mode 0666 so that
// the umask applies as for any new file.
int createTemporary(const QString& target, QByteArray& tempName)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 36);
        tempName = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + suffix);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// 0 on success, else the errno of the failed step.
int writeAll(int fd, const QByteArray& bytes, const WriteCall& write)
{
    const char* data = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = write ? write(fd, data, left) : ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

void keepPermissions(int fd, const QByteArray& nativeTarget)
{
    struct stat old;
    if (::stat(nativeTarget.constData(), &old) != 0)
        return;
    ::fchmod(fd, old.st_mode & 07777);
    // Only root can hand the file to another owner; failing is harmless.
    [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
}

} // namespace

void OpenFileForReading(const QString& path, QFile& file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throwErrno(errno, path);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throwErrno(error, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw CFileException(FileErrorCause::AccessDenied, S_ISDIR(info.st_mode) ? EISDIR : EACCES, path);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw CFileException(FileErrorCause::Generic, 0, path);
    }
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes, const WriteCall& write)
{
    const QByteArray nativeTarget = QFile::encodeName(resolveLink(path));
    // The rename needs only the directory's permission; a file the user may
    // not write must not be replaced either.
    if (::faccessat(AT_FDCWD, nativeTarget.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        throwErrno(errno, path);
    QByteArray tempName;
    const int fd = createTemporary(QFile::decodeName(nativeTarget), tempName);
    if (fd < 0)
        throwErrno(errno, path);
    keepPermissions(fd, nativeTarget);
    int error = writeAll(fd, bytes, write);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(tempName.constData(), nativeTarget.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempName.constData());
        throwErrno(error, path);
    }
}
