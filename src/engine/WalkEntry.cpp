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
        if (::fstatat(dirFd, nativeName, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            m_statError = errno;
        } else {
            m_mode = info.st_mode;
            m_size = static_cast<std::uint64_t>(info.st_size);
            m_mtime = info.st_mtim;
            m_identity = FileIdentity::FromStat(info);
            m_hardLinked = info.st_nlink > 1;
        }
    }
    return m_statError == 0;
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

FileIdentity WalkEntry::Identity() const
{
    Stat();
    return m_identity;
}

bool WalkEntry::isHardLinked() const
{
    Stat();
    return m_hardLinked;
}
