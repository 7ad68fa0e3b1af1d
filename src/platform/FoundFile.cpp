#include "platform/FoundFile.h"

#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Outcome = Removal::Outcome;

// O_PATH: a directory that may be searched but not read still resolves.
constexpr int DIRECTORY_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;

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
std::optional<Removal> openRoot(const SearchRoot& root, FileDescriptor& directory)
{
    directory.Reset(::open(root.nativePath.constData(), DIRECTORY_FLAGS));
    struct stat info
    {};
    if (!directory.isOpen() || ::fstat(directory.get(), &info) != 0)
        return failed(errno);
    if (!FileIdentity::FromStat(info).isSameFile(root.identity))
        return Removal {Outcome::NotResolvable};
    return std::nullopt;
}

std::optional<Removal> openChild(FileDescriptor& directory, const QByteArray& name)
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

}  // namespace

FoundFile::FoundFile(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity,
                     std::uint64_t size, const ContentCheck& check)
    : m_identity(identity), m_size(size)
{
    m_refusal = OpenParent(root, nativePath);
    if (!m_refusal)
        m_refusal = CheckFile();
    if (!m_refusal && check)
        m_refusal = CheckContent(check);
}

std::optional<Removal> FoundFile::OpenParent(const SearchRoot& root, const QByteArray& nativePath)
{
    const QList<QByteArray> parts = componentsBelow(root.nativePath, nativePath);
    if (parts.isEmpty() || !root.identity.isKnown())
        return Removal {Outcome::NotResolvable};
    std::optional<Removal> refusal = openRoot(root, m_parent);
    for (qsizetype i = 0; !refusal && i + 1 < parts.size(); ++i)
        refusal = openChild(m_parent, parts[i]);
    m_name = parts.back();
    return refusal;
}

// Refuses a changed file without touching it.
std::optional<Removal> FoundFile::CheckFile() const
{
    struct stat info
    {};
    if (::fstatat(m_parent.get(), m_name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(errno);
    if (S_ISDIR(info.st_mode))
        return failed(EISDIR);
    if (!isUnchanged(info, m_identity, m_size))
        return Removal {Outcome::ChangedSinceSearch};
    return std::nullopt;
}

std::optional<Removal> FoundFile::CheckContent(const ContentCheck& check) const
{
    const FileDescriptor file(
        ::openat(m_parent.get(), m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ELOOP ? Removal {Outcome::ChangedSinceSearch} : failed(errno);
    struct stat info
    {};
    if (::fstat(file.get(), &info) != 0)
        return failed(errno);
    // What was opened must be what was checked: a rename in between shows here.
    if (!S_ISREG(info.st_mode) || !isUnchanged(info, m_identity, m_size))
        return Removal {Outcome::ChangedSinceSearch};
    const int verdict = check(file.get());
    if (verdict == 0)
        return std::nullopt;
    return verdict == CONTENT_DIFFERS ? Removal {Outcome::ContentChanged} : failed(verdict);
}

bool FoundFile::isAt(int directory, const QByteArray& name) const
{
    struct stat info
    {};
    return ::fstatat(directory, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)
           && isUnchanged(info, m_identity, m_size);
}
