#include "engine/WalkDirectory.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WalkEntry::Stat() const
{
    if (!m_statDone) {
        m_statDone = true;
        struct stat info {};
        m_statOk = ::fstatat(dirFd, nativeName, &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (m_statOk) {
            m_mode = info.st_mode;
            m_size = static_cast<std::uint64_t>(info.st_size);
            m_mtime = info.st_mtim;
        }
    }
    return m_statOk;
}

std::uint64_t WalkEntry::Size() const
{
    // A directory lists with size 0, as the find record of other systems gives
    // it, so that directory results filter and pair alike everywhere.
    if (bDirectory)
        return 0;
    Stat();
    return m_size;
}

timespec WalkEntry::ModifiedTime() const
{
    Stat();
    return m_mtime;
}

mode_t WalkEntry::Mode() const
{
    Stat();
    return m_mode;
}

namespace {

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The type from the listing; only file systems that leave d_type unknown cost
// a stat here.
void classify(WalkEntry& entry, unsigned char type)
{
    if (type == DT_UNKNOWN) {
        entry.Stat();
        entry.bDirectory = S_ISDIR(entry.Mode());
        entry.bSymLink = S_ISLNK(entry.Mode());
        return;
    }
    entry.bDirectory = type == DT_DIR;
    entry.bSymLink = type == DT_LNK;
}

void report(const WalkEntry& entry, const QString& directory, const QByteArray& nativeDirectory, WalkContext& context)
{
    if (!context.pfnCallback)
        return;
    context.pFindData = &entry;
    context.pfnCallback(directory, nativeDirectory, &context);
    context.pFindData = nullptr;
}

void walkOpenDirectory(int fd, const QByteArray& nativeDirectory, WalkContext& context);

void walkSubdirectory(int parentFd, const char* name, const QByteArray& nativeDirectory, WalkContext& context)
{
    // O_NOFOLLOW: a directory swapped for a link since the listing is not entered.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        walkOpenDirectory(fd, nativeDirectory + name + '/', context);
}

void walkEntry(const dirent& item, int fd, const QString& directory, const QByteArray& nativeDirectory,
               WalkContext& context)
{
    WalkEntry entry;
    entry.dirFd = fd;
    entry.nativeName = item.d_name;
    entry.name = QFile::decodeName(item.d_name);
    classify(entry, item.d_type);
    if (!entry.bDirectory || context.bIncludeDirectories)
        report(entry, directory, nativeDirectory, context);
    if (entry.bDirectory && context.bRecursive && !context.bCancel)
        walkSubdirectory(fd, item.d_name, nativeDirectory, context);
}

// Takes ownership of fd. A failing readdir ends the directory like its end.
void walkOpenDirectory(int fd, const QByteArray& nativeDirectory, WalkContext& context)
{
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    const QString directory = QFile::decodeName(nativeDirectory);
    while (!context.bCancel) {
        const dirent* item = ::readdir(listing);
        if (!item)
            break;
        if (!isDotOrDotDot(item->d_name))
            walkEntry(*item, fd, directory, nativeDirectory, context);
    }
    ::closedir(listing);
}

}  // namespace

bool WalkDirectory(const QByteArray& nativeDirectory, WalkContext& context)
{
    const QByteArray start = nativeDirectory.endsWith('/') ? nativeDirectory : nativeDirectory + '/';
    const int fd = ::open(start.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        walkOpenDirectory(fd, start, context);
    return true;
}
