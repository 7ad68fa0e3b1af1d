/*
 * Fills a directory entry's type flags from the listing, and works out its decoded name and its
 * lstat result lazily, each at most once per entry. Mode, Identity and Status all go through Stat,
 * so whichever runs first makes the one fstatat call and the others reuse its result, a failure
 * included.
 */
#include "engine/WalkEntry.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

void WalkEntry::Classify(unsigned char type)
{
    // File systems that leave the type unknown cost a stat here; an entry
    // that vanished stays of no type.
    if (type == DT_UNKNOWN && Stat())
        type = static_cast<unsigned char>(IFTODT(Mode()));
    // If the type stays DT_UNKNOWN because the stat failed, or is any other value, all four flags
    // stay false.
    bDirectory = type == DT_DIR;
    bSymLink = type == DT_LNK;
    bRegularFile = type == DT_REG;
    bSpecialFile = type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK;
}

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
    // This scans to the terminator on every call; unlike Name, nothing is cached.
    for (const char* c = nativeName; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    }
    return true;
}

EntryStat StatEntry(int dirFd, const char* name)
{
    EntryStat status;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes this an lstat, so a link reports itself and agrees with bSymLink
    // from Classify.
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        status.error = errno;
        return status;
    }
    status.mode = info.st_mode;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modified = info.st_mtim;
    status.identity = FileIdentity::FromStat(info);
    // Any failure leaves mode, size and identity at their defaults, so Mode() gives 0.
    status.hardLinked = info.st_nlink > 1;
    return status;
}

bool WalkEntry::Stat() const
{
    if (!m_statDone) {
        m_statDone = true;
        m_stat = StatEntry(dirFd, nativeName);
    }
    return m_stat.error == 0;
}

mode_t WalkEntry::Mode() const
{
    Stat();
    return m_stat.mode;
}

FileIdentity WalkEntry::Identity() const
{
    Stat();
    return m_stat.identity;
}
