/*
 * Renames without replacing, through renameat2 with RENAME_NOREPLACE, or, where the file system
 * rejects that flag, by checking that the target is absent and then doing a plain rename.
 */
#include "platform/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

int RenameNoReplace(int fromDirectory, const QByteArray& from, int toDirectory, const QByteArray& to)
{
    if (::renameat2(fromDirectory, from.constData(), toDirectory, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Any other errno, such as EEXIST or EXDEV, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // NFS and some FUSE mounts know no RENAME_NOREPLACE; the names are ours.
    struct stat info
    {};
    if (::fstatat(toDirectory, to.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromDirectory, from.constData(), toDirectory, to.constData()) == 0 ? 0 : errno;
}
