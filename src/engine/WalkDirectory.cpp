#include "engine/WalkDirectory.h"

#include "engine/ClassifyEntry.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

const QString& WalkEntry::Name() const
{
    if (!m_nameDone) {
        m_nameDone = true;
        m_name = QFile::decodeName(nativeName);
    }
    return m_name;
}

bool WalkEntry::isAsciiName() const
{
    for (const char* c = nativeName; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    }
    return true;
}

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

// Room for the records of one getdents64 call: large enough that most
// directories list in one or two calls.
constexpr std::size_t LISTING_BUFFER = 32 * 1024;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The type from the listing; only file systems that leave d_type unknown cost
// a stat here.
void classify(WalkEntry& entry, unsigned char type)
{
    const EntryType kind = ClassifyEntry(type, type == DT_UNKNOWN ? entry.Mode() : 0);
    entry.bDirectory = kind == EntryType::Directory;
    entry.bSymLink = kind == EntryType::SymLink;
    entry.bRegularFile = kind == EntryType::RegularFile;
    entry.bSpecialFile = kind == EntryType::Special;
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

void walkEntry(const dirent64& item, int fd, const QString& directory, const QByteArray& nativeDirectory,
               WalkContext& context)
{
    WalkEntry entry;
    entry.dirFd = fd;
    entry.nativeName = item.d_name;
    classify(entry, item.d_type);
    if (!entry.bDirectory || context.bIncludeDirectories)
        report(entry, directory, nativeDirectory, context);
    if (entry.bDirectory && context.bRecursive && !context.bCancel)
        walkSubdirectory(fd, item.d_name, nativeDirectory, context);
}

// Reports the records of one getdents64 call; false when the walk is cancelled.
bool walkRecords(const char* records, std::size_t bytes, int fd, const QString& directory,
                 const QByteArray& nativeDirectory, WalkContext& context)
{
    for (std::size_t offset = 0; offset < bytes && !context.bCancel;) {
        // The kernel aligns every record for the structure.
        const auto& item = *reinterpret_cast<const dirent64*>(records + offset);
        offset += item.d_reclen;
        if (!isDotOrDotDot(item.d_name))
            walkEntry(item, fd, directory, nativeDirectory, context);
    }
    return !context.bCancel;
}

// Closes a listing however the walk leaves it: an allocation in the walk or
// in the callback may throw.
class ListingFd
{
public:
    explicit ListingFd(int fd) : m_fd(fd) {}
    ~ListingFd() { ::close(m_fd); }
    ListingFd(const ListingFd&) = delete;
    ListingFd& operator=(const ListingFd&) = delete;

private:
    int m_fd;
};

// Takes ownership of fd. getdents64 on the descriptor itself spares the
// fstat and fcntl calls that fdopendir makes per directory. A failing call
// ends the directory like its end.
void walkOpenDirectory(int fd, const QByteArray& nativeDirectory, WalkContext& context)
{
    const ListingFd listing(fd);
    const QString directory = QFile::decodeName(nativeDirectory);
    const auto records = std::make_unique_for_overwrite<char[]>(LISTING_BUFFER);
    for (;;) {
        const ssize_t bytes = ::getdents64(fd, records.get(), LISTING_BUFFER);
        if (bytes <= 0
            || !walkRecords(records.get(), static_cast<std::size_t>(bytes), fd, directory, nativeDirectory, context))
            break;
    }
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
