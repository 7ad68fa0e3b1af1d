#include "framework/FileAccess.h"

#include "platform/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwErrno(int error, const QString& path)
{
    throw CFileException::fromErrno(error, path);
}

[[noreturn]] void throwNotRegular(const QString& path)
{
    throw CFileException(FileErrorCause::NotRegularFile, 0, path);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Temporaries are named ".<name>.varemo-<pid>-<random>@<host>": the host and
// the process tell a later save whether their writer is gone.
QByteArray temporaryPrefix(const QByteArray& target)
{
    return '.' + nameOf(target) + ".varemo-";
}

QByteArray temporaryOwner()
{
    return '@' + QSysInfo::machineHostName().toUtf8();
}

// The save may only go to a regular file, or create one where nothing is.
// A link that is left over here points to nothing or is too deep a chain.
void checkTarget(const QByteArray& nativeTarget, const QString& path)
{
    struct stat info;
    if (::lstat(nativeTarget.constData(), &info) != 0) {
        if (errno != ENOENT)
            throwErrno(errno, path);
        if (nativeTarget != QFile::encodeName(path))
            throwNotRegular(path);
        return;
    }
    if (S_ISLNK(info.st_mode))
        throwErrno(ELOOP, path);
    if (!S_ISREG(info.st_mode))
        throwNotRegular(path);
    // The rename needs only the directory's permission; a file the user may
    // not write must not be replaced either.
    if (::faccessat(AT_FDCWD, nativeTarget.constData(), W_OK, AT_EACCESS) != 0)
        throwErrno(errno, path);
}

// Whether name is a temporary of ours whose save ended without cleaning up:
// made on this host by a process that is gone, a regular file of this user.
bool isStaleTemporary(int folder, const QByteArray& name, const QByteArray& prefix, const QByteArray& owner)
{
    if (!name.startsWith(prefix) || !name.endsWith(owner))
        return false;
    const QByteArray writer = name.mid(prefix.size(), name.size() - prefix.size() - owner.size());
    bool ok = false;
    const int pid = writer.left(writer.indexOf('-')).toInt(&ok);
    if (!ok || pid <= 0 || writer.indexOf('-') < 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
        return false;
    struct stat info;
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
           && info.st_uid == ::geteuid();
}

void removeStaleTemporaries(const QByteArray& target)
{
    DIR* folder = ::opendir(folderOf(target).constData());
    if (!folder)
        return;
    const QByteArray prefix = temporaryPrefix(target);
    const QByteArray owner = temporaryOwner();
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (isStaleTemporary(::dirfd(folder), name, prefix, owner))
            ::unlinkat(::dirfd(folder), name.constData(), 0);
    }
    ::closedir(folder);
}

// A new name beside the target, created exclusively with mode 0666 so that
// the umask applies as for any new file.
int createTemporary(const QByteArray& target, QByteArray& tempName)
{
    const QByteArray start = folderOf(target) + '/' + temporaryPrefix(target) + QByteArray::number(::getpid()) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = start + QByteArray::number(QRandomGenerator::global()->generate(), 36) + temporaryOwner();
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

// The rename itself reaches the disk too; a file system that cannot sync a
// directory still has the new file in place.
void syncFolder(const QByteArray& target)
{
    const int fd = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the temporary and renames it over the target, checking the target
// once more just before: it may have changed while the bytes were written.
void replaceTarget(int fd, const QByteArray& tempName, const QByteArray& nativeTarget, const QString& path,
                   const QByteArray& bytes, const WriteCall& write)
{
    keepPermissions(fd, nativeTarget);
    int error = writeAll(fd, bytes, write);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    try {
        if (error != 0)
            throwErrno(error, path);
        checkTarget(nativeTarget, path);
        if (::rename(tempName.constData(), nativeTarget.constData()) != 0)
            throwErrno(errno, path);
    } catch (const CFileException&) {
        ::unlink(tempName.constData());
        throw;
    }
    syncFolder(nativeTarget);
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

// Replacing a link would cut it; a save replaces what it finally points to
// (symLinkTarget resolves one level only). A chain longer than open would
// follow stays a link, which the save refuses.
QString SaveTarget(const QString& path)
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

void WriteFileAtomically(const QString& path, const QByteArray& bytes, const WriteCall& write)
{
    const QByteArray nativeTarget = QFile::encodeName(SaveTarget(path));
    checkTarget(nativeTarget, path);
    removeStaleTemporaries(nativeTarget);
    QByteArray tempName;
    const int fd = createTemporary(nativeTarget, tempName);
    if (fd < 0)
        throwErrno(errno, path);
    replaceTarget(fd, tempName, nativeTarget, path, bytes, write);
}
