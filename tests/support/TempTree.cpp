/*
 * Builds throwaway directory trees for tests on top of POSIX calls. The constructor makes a unique
 * directory under TMPDIR or /tmp, and each creating method turns a root-relative path into native
 * bytes and makes missing parents first. Any failing call is reported as a non-fatal gtest failure
 * carrying errno's text. The destructor first gives every directory open permissions and then
 * removes the tree bottom-up. QString names go through QFile's locale encoding, while rawFile
 * takes its bytes as they are.
 */
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ADD_FAILURE lets the test go on after a failure; it is called straight after the failing call so
// errno still holds that call's error.
void mustSucceed(bool ok, const char* what, const QByteArray& path)
{
    if (!ok)
        ADD_FAILURE() << what << " failed for " << path.constData() << ": " << std::strerror(errno);
}

// Makes every prefix that ends before a '/' and ignores errors such as an existing directory. For
// "/t/a/b" it tries "/t" and "/t/a" but never "/t/a/b", so the last component is left to the
// caller.
void makeParents(const QByteArray& full)
{
    for (qsizetype i = 1; i < full.size(); ++i) {
        if (full[i] == '/')
            ::mkdir(full.left(i).constData(), 0755);
    }
}

// Gives every directory, readable or not (FTW_DNR), mode 0755 so the removal walk can list and
// enter it even after a test took rights away; returning 0 keeps the walk going.
int allowAll(const char* path, const struct stat* st, int type, FTW*)
{
    if (type == FTW_D || type == FTW_DNR)
        ::chmod(path, 0755);
    (void)st;
    return 0;
}

// Errors are ignored and 0 keeps the walk going; the walk runs depth-first, so a directory's
// contents are removed before the directory itself.
int removeEntry(const char* path, const struct stat*, int, FTW*)
{
    ::remove(path);
    return 0;
}

}  // namespace

TempTree::TempTree()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR falls back to /tmp just like an unset one.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/varemo-test-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX of pattern in place, so on success pattern holds the
    // created name.
    char* made = ::mkdtemp(pattern.data());
    mustSucceed(made != nullptr, "mkdtemp", QByteArray(pattern.c_str()));
    if (made)
        ::chmod(made, 0755);  // reachable by the unprivileged child of RunUnprivileged
    m_root = QFile::decodeName(QByteArray(pattern.c_str()));
}

TempTree::~TempTree()
{
    // The first walk opens permissions because a directory without read or search rights cannot be
    // emptied; the second deletes. FTW_PHYS keeps both walks from following symlinks out of the
    // tree, and 16 caps the descriptors nftw holds open.
    const QByteArray root = nativeRoot();
    ::nftw(root.constData(), allowAll, 16, FTW_PHYS);
    ::nftw(root.constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
}

QByteArray TempTree::nativeRoot() const
{
    return QFile::encodeName(m_root);
}

QString TempTree::path(const QString& relative) const
{
    return m_root + '/' + relative;
}

QByteArray TempTree::nativePath(const QByteArray& relative) const
{
    return nativeRoot() + '/' + relative;
}

QString TempTree::file(const QString& relative, const QByteArray& bytes)
{
    // The text name is encoded with the locale and written by rawFile; the caller gets back the
    // text form of the full path.
    rawFile(QFile::encodeName(relative), bytes);
    return path(relative);
}

QByteArray TempTree::rawFile(const QByteArray& relative, const QByteArray& bytes)
{
    const QByteArray full = nativePath(relative);
    makeParents(full);
    // O_TRUNC makes a repeated call replace the old content instead of overwriting only its start.
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    mustSucceed(fd >= 0, "open", full);
    if (fd >= 0) {
        // A short write counts as a failure too, because the returned count is compared with the
        // full size.
        mustSucceed(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size(), "write", full);
        ::close(fd);
    }
    return full;
}

QString TempTree::dir(const QString& relative)
{
    const QByteArray full = QFile::encodeName(path(relative));
    // The appended '/' makes makeParents also create the last component, the directory itself.
    makeParents(full + '/');
    return path(relative);
}

void TempTree::symlink(const QString& relative, const QByteArray& target)
{
    const QByteArray full = QFile::encodeName(path(relative));
    makeParents(full);
    mustSucceed(::symlink(target.constData(), full.constData()) == 0, "symlink", full);
}

void TempTree::fifo(const QString& relative)
{
    const QByteArray full = QFile::encodeName(path(relative));
    makeParents(full);
    mustSucceed(::mkfifo(full.constData(), 0644) == 0, "mkfifo", full);
}

void TempTree::setTime(const QString& relative, int year, int month, int day, int hour, int minute, int second)
{
    struct tm parts {};
    // struct tm counts years from 1900 and months from 0, so year Y is stored as Y - 1900 and
    // January as 0.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // -1 lets mktime decide whether daylight saving time applies, so the given wall-clock time is
    // kept.
    parts.tm_isdst = -1;
    const time_t when = ::mktime(&parts);
    // Access and modification time are both set to the same whole second.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    const QByteArray full = QFile::encodeName(path(relative));
    // AT_SYMLINK_NOFOLLOW sets a symlink's own time, not its target's.
    mustSucceed(::utimensat(AT_FDCWD, full.constData(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat", full);
}

void TempTree::setMode(const QString& relative, mode_t mode)
{
    const QByteArray full = QFile::encodeName(path(relative));
    mustSucceed(::chmod(full.constData(), mode) == 0, "chmod", full);
}
