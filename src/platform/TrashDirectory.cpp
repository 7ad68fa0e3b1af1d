#include "platform/TrashDirectory.h"

#include "platform/RenameNoReplace.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Outcome = Removal::Outcome;

constexpr mode_t PRIVATE_MODE = 0700;
constexpr int DIRECTORY_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
const QByteArray INFO_SUFFIX = ".trashinfo";
// Names taken before a free one is found; only a trash flooded with one
// name reaches it.
constexpr int MAX_NUMBER = 100000;
// Longer "extensions" are part of the name: a number goes at its end.
constexpr qsizetype MAX_EXTENSION = 32;

Removal noTrash(int error)
{
    return {Outcome::NoTrash, error};
}

QByteArray homeDirectory()
{
    QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user ? QByteArray(user->pw_dir) : QByteArray();
}

// Every missing directory of path, made with mode 0700 so that only the
// user reads what was trashed; 0 or the errno.
int makePath(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), PRIVATE_MODE) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

// A directory of ours below directory, made where missing; never a link.
FileDescriptor openOwnDirectory(int directory, const QByteArray& name, int& error)
{
    if (::mkdirat(directory, name.constData(), PRIVATE_MODE) != 0 && errno != EEXIST) {
        error = errno;
        return {};
    }
    FileDescriptor opened(::openat(directory, name.constData(), DIRECTORY_FLAGS));
    struct stat info
    {};
    if (!opened.isOpen() || ::fstat(opened.get(), &info) != 0) {
        error = errno == ENOTDIR ? ELOOP : errno;
        return {};
    }
    if (info.st_uid != ::getuid()) {
        error = EPERM;
        return {};
    }
    return opened;
}

// The name in files/ and, with ".trashinfo", in info/: the file's own name
// for number 1, else the number before its extension ("bild.2.png"). The
// stem is cut (never inside a UTF-8 sequence) where the info name would not
// fit in NAME_MAX.
QByteArray trashName(const QByteArray& name, int number)
{
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype stemEnd = dot > 0 && name.size() - dot <= MAX_EXTENSION ? dot : name.size();
    QByteArray stem = name.left(stemEnd);
    const QByteArray tail = (number > 1 ? '.' + QByteArray::number(number) : QByteArray()) + name.mid(stemEnd);
    const qsizetype room = NAME_MAX - INFO_SUFFIX.size() - tail.size();
    if (stem.size() > room) {
        qsizetype cut = std::max<qsizetype>(room, 1);
        while (cut > 1 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.truncate(cut);
    }
    return stem + tail;
}

QByteArray deletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    char text[32] = {};
    ::localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

}  // namespace

QByteArray TrashDirectory::HomePath()
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray base = dataHome.startsWith('/') ? dataHome : homeDirectory() + "/.local/share";
    return base + "/Trash";
}

std::optional<TrashDirectory> TrashDirectory::OpenHome(int& error)
{
    const QByteArray path = HomePath();
    if (!path.startsWith('/')) {
        error = ENOENT;
        return std::nullopt;
    }
    if ((error = makePath(path)) != 0)
        return std::nullopt;
    // The user's own trash may be a link the user made.
    const FileDescriptor trash(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!trash.isOpen()) {
        error = errno;
        return std::nullopt;
    }
    return OpenAt(trash.get(), {}, error);
}

std::optional<TrashDirectory> TrashDirectory::OpenShared(int topdir, const QByteArray& topdirPath, int& error)
{
    // Everyone may write to .Trash; only the sticky bit keeps others from
    // removing what is ours, and a link could lead anywhere.
    struct stat info
    {};
    if (::fstatat(topdir, ".Trash", &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)
        || (info.st_mode & S_ISVTX) == 0) {
        error = ENOENT;
        return std::nullopt;
    }
    const FileDescriptor shared(::openat(topdir, ".Trash", DIRECTORY_FLAGS));
    if (!shared.isOpen()) {
        error = errno;
        return std::nullopt;
    }
    const FileDescriptor own = openOwnDirectory(shared.get(), QByteArray::number(::getuid()), error);
    if (!own.isOpen())
        return std::nullopt;
    return OpenAt(own.get(), topdirPath, error);
}

std::optional<TrashDirectory> TrashDirectory::OpenPrivate(int topdir, const QByteArray& topdirPath, int& error)
{
    const FileDescriptor own = openOwnDirectory(topdir, ".Trash-" + QByteArray::number(::getuid()), error);
    if (!own.isOpen())
        return std::nullopt;
    return OpenAt(own.get(), topdirPath, error);
}

std::optional<TrashDirectory> TrashDirectory::OpenAt(int directory, const QByteArray& base, int& error)
{
    TrashDirectory trash;
    trash.m_base = base;
    for (const auto& [name, held] : {std::pair {"files", &trash.m_files}, std::pair {"info", &trash.m_info}}) {
        if (::mkdirat(directory, name, PRIVATE_MODE) != 0 && errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
        held->Reset(::openat(directory, name, DIRECTORY_FLAGS));
        if (!held->isOpen()) {
            error = errno == ENOTDIR ? ELOOP : errno;
            return std::nullopt;
        }
    }
    return trash;
}

// The path is relative to the top directory where the trash is one of a
// mount's own, so that a medium mounted elsewhere still restores.
QByteArray TrashDirectory::InfoText(const QByteArray& originalPath) const
{
    const QByteArray prefix = m_base.endsWith('/') ? m_base : m_base + '/';
    const QByteArray path =
        !m_base.isEmpty() && originalPath.startsWith(prefix) ? originalPath.mid(prefix.size()) : originalPath;
    return "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate=" + deletionDate() + '\n';
}

Removal TrashDirectory::Take(const FoundFile& file, const QByteArray& originalPath) const
{
    const QByteArray info = InfoText(originalPath);
    for (int number = 1; number <= MAX_NUMBER; ++number) {
        if (const std::optional<Removal> outcome = TakeAs(file, trashName(file.Name(), number), info))
            return *outcome;
    }
    return noTrash(EEXIST);
}

// None when the name is taken: the caller tries the next number.
std::optional<Removal> TrashDirectory::TakeAs(const FoundFile& file, const QByteArray& name,
                                              const QByteArray& info) const
{
    const QByteArray infoName = name + INFO_SUFFIX;
    FileDescriptor infoFile(
        ::openat(m_info.get(), infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!infoFile.isOpen())
        return errno == EEXIST ? std::nullopt : std::optional(noTrash(errno));
    const bool written = writeAll(infoFile.get(), info);
    const int writeError = errno;
    const bool closed = ::close(infoFile.Release()) == 0;
    int error = written && closed ? RenameNoReplace(file.Parent(), file.Name(), m_files.get(), name)
                                  : (written ? errno : writeError);
    if (error != 0) {
        ::unlinkat(m_info.get(), infoName.constData(), 0);
        if (error == EEXIST)
            return std::nullopt;
        return error == ENOENT ? Removal {Outcome::Failed, ENOENT} : noTrash(error);
    }
    if (file.isAt(m_files.get(), name))
        return Removal {Outcome::Removed};
    // Renamed over the found one between the check and the move: it goes
    // back; where its name was taken again it stays here, restorable.
    if (RenameNoReplace(m_files.get(), name, file.Parent(), file.Name()) == 0)
        ::unlinkat(m_info.get(), infoName.constData(), 0);
    return Removal {Outcome::ChangedSinceSearch};
}
