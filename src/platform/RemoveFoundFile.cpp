#include "platform/RemoveFoundFile.h"

#include <QList>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = Removal::Outcome;

// O_PATH: a directory that may be searched but not read still resolves.
constexpr int DIRECTORY_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;

class Descriptor
{
public:
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(-1); }

    int get() const { return m_fd; }
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

Removal failed(int error)
{
    return {Outcome::Failed, error};
}

// The components of path below root; none when it does not lie there or
// holds an empty, "." or ".." component, which no walk makes.
QList<QByteArray> componentsBelow(const QByteArray& root, const QByteArray& path)
{
    const QByteArray prefix = root.endsWith('/') ? root : root + '/';
    if (!path.startsWith(prefix))
        return {};
    QList<QByteArray> parts = path.mid(prefix.size()).split('/');
    for (const QByteArray& part : parts) {
        if (part.isEmpty() || part == "." || part == "..")
            return {};
    }
    return parts;
}

// The walk followed a link at the start directory, so this open does too;
// what it reaches must be the directory that was walked.
std::optional<Removal> openRoot(const SearchRoot& root, Descriptor& directory)
{
    directory.Reset(::open(root.nativePath.constData(), DIRECTORY_FLAGS));
    struct stat info
    {};
    if (directory.get() < 0 || ::fstat(directory.get(), &info) != 0)
        return failed(errno);
    if (!FileIdentity::FromStat(info).isSameFile(root.identity))
        return Removal {Outcome::NotResolvable};
    return std::nullopt;
}

std::optional<Removal> openChild(Descriptor& directory, const QByteArray& name)
{
    const int child = ::openat(directory.get(), name.constData(), DIRECTORY_FLAGS | O_NOFOLLOW);
    if (child < 0) {
        // With O_PATH a link is refused as ENOTDIR, like a file that took a
        // directory's place; either way the path no longer leads there.
        const int error = errno;
        if (error == ENOTDIR || error == ELOOP)
            return Removal {Outcome::NotResolvable};
        return failed(error);
    }
    directory.Reset(child);
    return std::nullopt;
}

bool isUnchanged(const struct stat& info, const FileIdentity& identity, std::uint64_t size)
{
    return identity.isKnown() && FileIdentity::FromStat(info) == identity
           && static_cast<std::uint64_t>(info.st_size) == size;
}

// A name beside the file for the moment of its last check: on its file
// system, unique for this process, and beginning with the file's own name
// where that fits.
QByteArray asideName(const QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    const QByteArray suffix = ".varemo-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter++);
    return name.size() + suffix.size() <= NAME_MAX ? name + suffix : suffix;
}

// Renames whatever is at from now, never replacing an entry at to.
int moveWithin(int directory, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(directory, from.constData(), directory, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // NFS and some FUSE mounts know no RENAME_NOREPLACE; the name is ours.
    struct stat info {};
    if (::fstatat(directory, to.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(directory, from.constData(), directory, to.constData()) == 0 ? 0 : errno;
}

// Checking a name and then unlinking it would remove a file renamed over it
// in between. So the file is first moved aside: what lies there is fixed,
// and only that is checked and removed. A file that is not the one found
// goes back, or, when its name was taken again meanwhile, stays beside it.
Removal removeAside(int directory, const QByteArray& name, const FileIdentity& identity, std::uint64_t size)
{
    const QByteArray aside = asideName(name);
    if (const int error = moveWithin(directory, name, aside))
        return failed(error);
    struct stat info {};
    const bool found = ::fstatat(directory, aside.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
                       && !S_ISDIR(info.st_mode) && isUnchanged(info, identity, size);
    if (found && ::unlinkat(directory, aside.constData(), 0) == 0)
        return {Outcome::Removed};
    const int error = errno;
    moveWithin(directory, aside, name);
    return found ? failed(error) : Removal{Outcome::ChangedSinceSearch};
}

// The first check refuses a changed file without touching it.
Removal removeChecked(int directory, const QByteArray& name, const FileIdentity& identity, std::uint64_t size)
{
    struct stat info {};
    if (::fstatat(directory, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(errno);
    if (S_ISDIR(info.st_mode))
        return failed(EISDIR);
    if (!isUnchanged(info, identity, size))
        return {Outcome::ChangedSinceSearch};
    return removeAside(directory, name, identity, size);
}

}  // namespace

Removal RemoveFoundFile(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity,
                        std::uint64_t size)
{
    const QList<QByteArray> parts = componentsBelow(root.nativePath, nativePath);
    if (parts.isEmpty() || !root.identity.isKnown())
        return {Outcome::NotResolvable};
    Descriptor directory;
    std::optional<Removal> refusal = openRoot(root, directory);
    for (qsizetype i = 0; !refusal && i + 1 < parts.size(); ++i)
        refusal = openChild(directory, parts[i]);
    return refusal ? *refusal : removeChecked(directory.get(), parts.back(), identity, size);
}
