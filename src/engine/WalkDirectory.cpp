#include "engine/WalkDirectory.h"

#include "engine/WalkExclusions.h"
#include "platform/SystemFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Room for the records of one getdents64 call: large enough that most
// directories list in one or two calls.
constexpr std::size_t LISTING_CHUNK = 32 * 1024;
// Directories kept open at once. Deeper ones push the shallowest out; the
// walk reopens it through ".." when it comes back. Enough for every tree
// of ordinary depth never to reopen anything.
constexpr std::size_t OPEN_DIRECTORY_LIMIT = 32;
constexpr int DIRECTORY_FLAGS = WALK_DIRECTORY_FLAGS;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// One directory on the walk's stack: its entries not yet handled, each as
// the type byte of the listing followed by the name and its '\0'.
struct Frame
{
    int fd = -1;  // -1 while pushed out (or after it could not be reopened)
    std::vector<char> entries;
    std::size_t next = 0;
    qsizetype pathLength = 0;  // of the shared path, its '/' included
    dev_t device = 0;          // noted when the directory is pushed out
    ino_t inode = 0;
};

bool isSameDirectory(int fd, const Frame& frame)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == frame.device && info.st_ino == frame.inode;
}

// Opens the directory levels steps above fd (fd stays open). A relative
// path holds at most MAX_CLIMB steps, so longer ways go in several.
int climb(int fd, std::size_t levels)
{
    constexpr std::size_t MAX_CLIMB = 1000;  // "../" each: within PATH_MAX
    int current = fd;
    while (levels > 0 && current >= 0) {
        const std::size_t steps = std::min(levels, MAX_CLIMB);
        QByteArray up;
        up.reserve(static_cast<qsizetype>(steps) * 3);
        for (std::size_t i = 0; i < steps; ++i)
            up.append("../");
        const int next = ::openat(current, up.constData(), DIRECTORY_FLAGS);
        if (current != fd)
            ::close(current);
        current = next;
        levels -= steps;
    }
    return current == fd ? -1 : current;
}

// Appends the entries of one getdents64 call, without "." and "..".
void appendEntries(const char* records, std::size_t bytes, std::vector<char>& entries)
{
    for (std::size_t offset = 0; offset < bytes;) {
        // The kernel aligns every record for the structure.
        const auto& item = *reinterpret_cast<const dirent64*>(records + offset);
        offset += item.d_reclen;
        if (isDotOrDotDot(item.d_name))
            continue;
        entries.push_back(static_cast<char>(item.d_type));
        entries.insert(entries.end(), item.d_name, item.d_name + std::strlen(item.d_name) + 1);
    }
}

class TreeWalk
{
public:
    TreeWalk(const WalkContext& context, WalkVisitor& visitor)
        : m_context(context), m_visitor(visitor), m_chunk(std::make_unique_for_overwrite<char[]>(LISTING_CHUNK))
    {
    }
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;
    // The visitor may throw (an allocation); no listing stays open then.
    ~TreeWalk()
    {
        if (m_carryFd >= 0)
            ::close(m_carryFd);
        for (const Frame& frame : m_frames) {
            if (frame.fd >= 0)
                ::close(frame.fd);
        }
    }

    WalkSummary Run(const QByteArray& start);

private:
    void Step();
    bool isLeftOut(const WalkEntry& entry) const;
    bool mayEnter(const WalkEntry& entry);
    bool isSystemDevice(const WalkEntry& entry, dev_t device);
    void NoteStartDevice(int fd);
    void Descend(const char* name);
    // Pushes a frame for the directory at the end of the path and lists it.
    void Enter(int parentFd, const char* name);
    int Open(int parentFd, const char* name) const;
    void List(Frame& frame);
    void PushOutShallowest();
    void Leave();
    void Reopen(std::size_t index, int below, std::size_t levels);
    int OpenByPath(std::size_t index) const;
    void Fail(int error, qsizetype pathLength, bool startDirectory = false);
    void ShowDirectory(qsizetype pathLength) { m_directory.MoveTo(QByteArrayView(m_path.constData(), pathLength)); }

    const WalkContext& m_context;
    WalkVisitor& m_visitor;
    WalkSummary m_summary;
    QByteArray m_path;  // the directory of the top frame, ending in '/'
    WalkDirectoryPath m_directory;
    std::vector<Frame> m_frames;
    std::size_t m_firstOpen = 0;  // frames from here to the top are open
    // While leaving a run of pushed-out directories: a descriptor of a
    // directory m_carryLevels below the top frame.
    int m_carryFd = -1;
    std::size_t m_carryLevels = 0;
    std::unique_ptr<char[]> m_chunk;
    dev_t m_startDevice = 0;
    // Devices already looked at for bSkipSystem, with the answer.
    std::vector<std::pair<dev_t, bool>> m_deviceIsSystem;
};

WalkSummary TreeWalk::Run(const QByteArray& start)
{
    m_path = start.endsWith('/') ? start : start + '/';
    Enter(AT_FDCWD, m_path.constData());
    while (!m_frames.empty() && !m_summary.stopped)
        Step();
    return m_summary;
}

void TreeWalk::Step()
{
    Frame& top = m_frames.back();
    if (top.next >= top.entries.size()) {
        Leave();
        return;
    }
    const std::size_t at = top.next;
    WalkEntry entry;
    entry.dirFd = top.fd;
    entry.nativeName = top.entries.data() + at + 1;
    top.next = at + 2 + std::strlen(entry.nativeName);
    entry.Classify(static_cast<unsigned char>(top.entries[at]));
    if (isLeftOut(entry))
        return;
    WalkAction action = WalkAction::Continue;
    if (!entry.bDirectory || m_context.bIncludeDirectories)
        action = m_visitor.OnWalkEntry(m_directory, entry);
    if (action == WalkAction::Stop)
        m_summary.stopped = true;
    else if (action == WalkAction::Continue && entry.bDirectory && m_context.bRecursive && mayEnter(entry))
        Descend(entry.nativeName);
}

bool TreeWalk::isLeftOut(const WalkEntry& entry) const
{
    if (!m_context.exclusions)
        return false;
    const qsizetype start = m_frames.front().pathLength;
    const QByteArrayView below(m_path.constData() + start, m_path.size() - start);
    return m_context.exclusions->isExcluded(below, entry.nativeName, entry.bDirectory);
}

// Only a mount point changes the device, so each device is looked at once.
// An entry that cannot be statted is entered: opening it reports why.
bool TreeWalk::mayEnter(const WalkEntry& entry)
{
    if (!m_context.bOneFileSystem && !m_context.bSkipSystem)
        return true;
    if (!entry.Stat())
        return true;
    const auto device = static_cast<dev_t>(entry.Identity().device);
    if (device == m_startDevice)
        return true;
    return !m_context.bOneFileSystem && !isSystemDevice(entry, device);
}

bool TreeWalk::isSystemDevice(const WalkEntry& entry, dev_t device)
{
    for (const auto& [known, isSystem] : m_deviceIsSystem) {
        if (known == device)
            return isSystem;
    }
    const bool isSystem = isSystemFileSystem(entry.dirFd, entry.nativeName, device);
    m_deviceIsSystem.emplace_back(device, isSystem);
    return isSystem;
}

// The start directory is searched whatever it is: the user named it.
void TreeWalk::NoteStartDevice(int fd)
{
    struct stat info {};
    if ((m_context.bOneFileSystem || m_context.bSkipSystem) && ::fstat(fd, &info) == 0)
        m_startDevice = info.st_dev;
}

void TreeWalk::Descend(const char* name)
{
    m_path.append(name).append('/');
    Enter(m_frames.back().fd, name);
}

// O_NOFOLLOW: a directory swapped for a link since the listing is not
// entered. The start directory may be a link.
int TreeWalk::Open(int parentFd, const char* name) const
{
    if (parentFd != AT_FDCWD)
        return ::openat(parentFd, name, DIRECTORY_FLAGS | O_NOFOLLOW);
    if (m_context.startDirectoryFd >= 0)
        return m_context.startDirectoryFd;
    return ::openat(AT_FDCWD, name, DIRECTORY_FLAGS);
}

void TreeWalk::Enter(int parentFd, const char* name)
{
    // The frame is there before the descriptor, so that it is closed however
    // the walk is left.
    Frame& frame = m_frames.emplace_back();
    frame.pathLength = m_path.size();
    frame.fd = Open(parentFd, name);
    if (frame.fd < 0) {
        const int error = errno;
        const bool start = m_frames.size() == 1;
        m_frames.pop_back();
        Fail(error, m_path.size(), start);
        m_path.truncate(m_frames.empty() ? 0 : m_frames.back().pathLength);
        if (!m_frames.empty())
            ShowDirectory(m_frames.back().pathLength);
        return;
    }
    if (m_frames.size() == 1)
        NoteStartDevice(frame.fd);
    ShowDirectory(frame.pathLength);
    List(frame);
    if (m_frames.size() - m_firstOpen > OPEN_DIRECTORY_LIMIT)
        PushOutShallowest();
}

// Lists the whole directory, so that its descriptor can be closed while the
// walk is deeper down. What was listed before a failure is still reported.
void TreeWalk::List(Frame& frame)
{
    int error = 0;
    try {
        for (;;) {
            const ssize_t bytes = ::getdents64(frame.fd, m_chunk.get(), LISTING_CHUNK);
            if (bytes < 0 && errno == EINTR)
                continue;
            if (bytes <= 0) {
                error = bytes < 0 ? errno : 0;
                break;
            }
            appendEntries(m_chunk.get(), static_cast<std::size_t>(bytes), frame.entries);
        }
    } catch (const std::bad_alloc&) {
        // A directory too large to hold is reported, not the end of the run.
        frame.entries = {};
        error = ENOMEM;
    }
    if (error != 0)
        Fail(error, frame.pathLength);
}

void TreeWalk::PushOutShallowest()
{
    Frame& frame = m_frames[m_firstOpen++];
    struct stat info {};
    if (::fstat(frame.fd, &info) == 0) {
        frame.device = info.st_dev;
        frame.inode = info.st_ino;
    }
    ::close(frame.fd);
    frame.fd = -1;
}

// The directory left stays on the stack until its parent is open again, so
// that its descriptor is closed also when the visitor throws meanwhile. A
// parent pushed out with nothing left to report is not reopened: the
// descriptor from below is carried up until a directory needs one again.
void TreeWalk::Leave()
{
    const std::size_t top = m_frames.size() - 1;
    Frame& done = m_frames[top];
    // The way back up: the directory's own descriptor, or the one carried.
    const bool own = done.fd >= 0;
    const int below = own ? done.fd : m_carryFd;
    const std::size_t levels = own ? 1 : m_carryLevels + 1;
    if (top > 0 && m_frames[top - 1].fd < 0 && below >= 0
        && m_frames[top - 1].next >= m_frames[top - 1].entries.size()) {
        m_carryFd = below;
        m_carryLevels = levels;
        done.fd = -1;
    } else {
        if (top > 0 && m_frames[top - 1].fd < 0)
            Reopen(top - 1, below, levels);
        if (below >= 0)
            ::close(below);
        done.fd = -1;
        m_carryFd = -1;
    }
    m_frames.pop_back();
    if (m_frames.empty())
        return;
    m_firstOpen = std::min(m_firstOpen, m_frames.size() - 1);
    m_path.truncate(m_frames.back().pathLength);
    ShowDirectory(m_frames.back().pathLength);
}

// levels times ".." from a directory below is the directory unless something
// was moved meanwhile; the device and inode tell. Else it is looked up again
// from the start directory, name by name.
void TreeWalk::Reopen(std::size_t index, int below, std::size_t levels)
{
    Frame& frame = m_frames[index];
    int fd = below >= 0 ? climb(below, levels) : -1;
    if (fd >= 0 && !isSameDirectory(fd, frame)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        fd = OpenByPath(index);
    if (fd < 0) {
        // Gone or moved away: its remaining entries cannot be reached.
        frame.next = frame.entries.size();
        Fail(ENOENT, frame.pathLength);
        return;
    }
    frame.fd = fd;
}

int TreeWalk::OpenByPath(std::size_t index) const
{
    int fd = ::open(QByteArray(m_path.constData(), m_frames.front().pathLength).constData(), DIRECTORY_FLAGS);
    for (std::size_t i = 1; i <= index && fd >= 0; ++i) {
        const qsizetype begin = m_frames[i - 1].pathLength;
        const QByteArray name(m_path.constData() + begin, m_frames[i].pathLength - begin - 1);
        const int next = ::openat(fd, name.constData(), DIRECTORY_FLAGS | O_NOFOLLOW);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0 && !isSameDirectory(fd, m_frames[index])) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

void TreeWalk::Fail(int error, qsizetype pathLength, bool startDirectory)
{
    ++m_summary.unlistedDirectories;
    WalkError failure;
    failure.nativePath = QByteArray(m_path.constData(), pathLength > 1 ? pathLength - 1 : pathLength);
    failure.osError = error;
    failure.startDirectory = startDirectory;
    if (m_visitor.OnWalkError(failure) == WalkAction::Stop)
        m_summary.stopped = true;
}

}  // namespace

WalkSummary WalkDirectory(const QByteArray& nativeDirectory, const WalkContext& context, WalkVisitor& visitor)
{
    return TreeWalk(context, visitor).Run(nativeDirectory);
}
