#include "platform/MoveFoundFileToTrash.h"

#include "platform/FileDescriptor.h"
#include "platform/TrashDirectory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Outcome = Removal::Outcome;

// The path a descriptor names now, as the kernel knows it; empty when
// unknown (no /proc).
QByteArray pathOf(int fd)
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer) || buffer[0] != '/')
        return {};
    return QByteArray(buffer, n);
}

struct Mount
{
    dev_t device = 0;
    std::uint64_t id = 0;  // 0 where statx cannot tell
    bool operator==(const Mount&) const = default;
};

Mount mountOf(int fd)
{
    struct statx info
    {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) != 0)
        return {};
    return {makedev(info.stx_dev_major, info.stx_dev_minor), (info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : 0};
}

bool isSameDirectory(int a, int b)
{
    struct stat first
    {};
    struct stat second
    {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// The top directory of the mount the directory lies on: ".." is climbed
// while it stays on that mount (a bind mount of the same file system is a
// mount of its own: renames never cross it).
FileDescriptor topOfMount(int directory)
{
    FileDescriptor current(::openat(directory, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const Mount mount = mountOf(current.get());
    while (current.isOpen()) {
        FileDescriptor up(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!up.isOpen() || !(mountOf(up.get()) == mount) || isSameDirectory(up.get(), current.get()))
            break;
        current = std::move(up);
    }
    return current;
}

// The device of path or of the nearest entry above it that is there: a
// home trash that cannot be made (a file in its way) is still the one for
// the files of its file system.
bool deviceOf(QByteArray path, dev_t& device)
{
    struct stat info
    {};
    while (::stat(path.constData(), &info) != 0) {
        if (path.size() <= 1)
            return false;
        path.truncate(std::max<qsizetype>(path.lastIndexOf('/'), 1));
    }
    device = info.st_dev;
    return true;
}

Removal intoHomeTrash(const FoundFile& file, const QByteArray& originalPath)
{
    int error = 0;
    const std::optional<TrashDirectory> trash = TrashDirectory::OpenHome(error);
    return trash ? trash->Take(file, originalPath) : Removal {Outcome::NoTrash, error};
}

// .Trash/$uid first, .Trash-$uid where that is not usable or refuses.
Removal intoTrashOfMount(const FoundFile& file, const QByteArray& originalPath)
{
    const FileDescriptor top = topOfMount(file.Parent());
    if (!top.isOpen())
        return {Outcome::NoTrash, errno};
    const QByteArray topPath = pathOf(top.get());
    Removal outcome {Outcome::NoTrash, 0};
    for (const auto open : {&TrashDirectory::OpenShared, &TrashDirectory::OpenPrivate}) {
        int error = 0;
        const std::optional<TrashDirectory> trash = open(top.get(), topPath, error);
        outcome = trash ? trash->Take(file, originalPath) : Removal {Outcome::NoTrash, error};
        if (outcome.outcome != Outcome::NoTrash)
            return outcome;
    }
    return outcome;
}

}  // namespace

Removal MoveFoundFileToTrash(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity,
                             std::uint64_t size, const ContentCheck& check)
{
    const FoundFile file(root, nativePath, identity, size, check);
    if (file.Refusal())
        return *file.Refusal();
    const QByteArray parentPath = pathOf(file.Parent());
    const QByteArray originalPath = parentPath.isEmpty()       ? nativePath
                                    : parentPath.endsWith('/') ? parentPath + file.Name()
                                                               : parentPath + '/' + file.Name();
    struct stat parent
    {};
    dev_t homeDevice = 0;
    if (::fstat(file.Parent(), &parent) == 0 && deviceOf(TrashDirectory::HomePath(), homeDevice)
        && homeDevice == parent.st_dev) {
        const Removal home = intoHomeTrash(file, originalPath);
        // The same file system through another mount (a bind mount) cannot
        // rename into the home trash; that mount's own trash can.
        if (home.outcome != Outcome::NoTrash || home.osError != EXDEV)
            return home;
    }
    return intoTrashOfMount(file, originalPath);
}
