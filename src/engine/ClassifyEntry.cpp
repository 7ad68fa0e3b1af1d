/*
 * Maps a directory entry to an EntryType from its listing type, and uses the lstat mode bits only
 * when the listing type is DT_UNKNOWN.
 */
#include "engine/ClassifyEntry.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

EntryType fromMode(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR: return EntryType::Directory;
    case S_IFLNK: return EntryType::SymLink;
    case S_IFREG: return EntryType::RegularFile;
    case S_IFIFO:
    case S_IFSOCK:
    case S_IFCHR:
    case S_IFBLK: return EntryType::Special;
    // A mode of 0, from an entry that vanished, has no S_IFMT bits and so comes out as Other, as
    // does any unknown kind.
    default: return EntryType::Other;
    }
}

}  // namespace

EntryType ClassifyEntry(unsigned char listedType, mode_t lstatMode)
{
    switch (listedType) {
    case DT_UNKNOWN: return fromMode(lstatMode);
    case DT_DIR: return EntryType::Directory;
    case DT_LNK: return EntryType::SymLink;
    case DT_REG: return EntryType::RegularFile;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK: return EntryType::Special;
    default: return EntryType::Other;
    }
}
