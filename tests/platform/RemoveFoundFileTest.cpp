/*
 * Tests RemoveFoundFile, which deletes a file a search saw only while the start directory, each
 * directory on the way and the file itself are still the ones seen. Each case records identity and
 * size with seen(), changes the tree through a Layout function, then calls RemoveFoundFile and
 * checks its Outcome, the errno, which files survive and that no aside names are left. Further
 * tests cover unknown identities, a content check callback, paths longer than PATH_MAX and names
 * that are not UTF-8.
 */
#include "platform/RemoveFoundFile.h"

#include "support/DeepChain.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = Removal::Outcome;

// Device, inode, time and size of path as a search's lstat sees them; long
// paths are looked at one directory at a time.
struct Seen
{
    FileIdentity identity;
    std::uint64_t size = 0;
};

bool lstatBelowRoot(const QByteArray& path, struct stat& info)
{
    // The walk opens each directory relative to the previous one with O_PATH, so no single call
    // gets a path longer than PATH_MAX; empty parts from a leading or doubled slash are skipped.
    const qsizetype slash = path.lastIndexOf('/');
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray& part : path.left(slash).split('/')) {
        if (part.isEmpty())
            continue;
        const int next = ::openat(fd, part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    // AT_SYMLINK_NOFOLLOW makes the last step act as lstat, so a link is described and not its
    // target.
    const bool found = ::fstatat(fd, path.mid(slash + 1).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(fd);
    return found;
}

Seen seen(const QByteArray& path)
{
    struct stat info
    {};
    EXPECT_TRUE(lstatBelowRoot(path, info)) << path.constData();
    // Identity and size both come from the one stat, size from st_size.
    return {FileIdentity::FromStat(info), static_cast<std::uint64_t>(info.st_size)};
}

// The start directory as the walk opens it: through a link.
SearchRoot rootAt(const QByteArray& path)
{
    struct stat info
    {};
    // stat follows links, so zum-start is identified as start itself.
    EXPECT_EQ(::stat(path.constData(), &info), 0);
    return {path, FileIdentity::FromStat(info)};
}

bool exists(const QByteArray& path)
{
    struct stat info
    {};
    return lstatBelowRoot(path, info);
}

Removal removeSeen(const SearchRoot& root, const QByteArray& path, const Seen& before)
{
    return RemoveFoundFile(root, path, before.identity, before.size);
}

// Names a removal left beside a file; there should be none.
QStringList asideNames(const QString& root)
{
    QStringList names;
    // Walks the whole tree, hidden and system entries included, collecting any path that contains
    // '.varemo-'.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.next().contains(".varemo-"))
            names.append(it.filePath());
    }
    return names;
}

void setTime(const QByteArray& path, std::int64_t seconds)
{
    // Sets access and modification time to the same whole second, on the link itself if path is
    // one.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A search of start/ saw r.txt, sub/keep.txt and ordner/; elsewhere/ holds
// files of the same names that no removal may touch.
struct Layout
{
    Layout()
    {
        tree.file("start/r.txt", "old\n");
        tree.file("start/sub/keep.txt", "keep\n");
        tree.dir("start/ordner");
        tree.file("elsewhere/r.txt", "outside\n");
        tree.file("elsewhere/keep.txt", "outside\n");
        tree.symlink("zum-start", "start");
        // A fixed time lets touch() change only the time and growKeepingTime() only the size.
        setTime(at("start/r.txt"), 1700000000);
    }
    QByteArray at(const char* relative) const { return tree.nativePath(relative); }
    void move(const char* from, const char* to)
    {
        ASSERT_EQ(::rename(at(from).constData(), at(to).constData()), 0) << from;
    }
    void link(const char* relative, const char* target) { tree.symlink(relative, target); }

    TempTree tree;
};

// What happens to the tree after the search.
void nothing(Layout&)
{
}
// Puts a new file in place by rename, so r.txt is another inode at the same path.
void replaceFile(Layout& t)
{
    t.tree.file("start/r.new", "NEW\n");
    t.move("start/r.new", "start/r.txt");
}
void growKeepingTime(Layout& t)
{
    // Rewrites r.txt with more bytes and then resets its time, so the size differs from what was
    // seen while the time stays.
    t.tree.file("start/r.txt", "old\nmore\n");
    setTime(t.at("start/r.txt"), 1700000000);
}
void touch(Layout& t)
{
    setTime(t.at("start/r.txt"), 1700000001);
}
// The parent directory becomes a link to elsewhere/, which holds a keep.txt of its own.
void swapParentForLink(Layout& t)
{
    t.move("start/sub", "start/sub.orig");
    t.link("start/sub", "../elsewhere");
}
void swapStartForLink(Layout& t)
{
    t.move("start", "start.orig");
    t.link("start", "elsewhere");
}
void swapFileForLink(Layout& t)
{
    t.move("start/r.txt", "start/r.orig");
    t.link("start/r.txt", "../elsewhere/r.txt");
}
// The parent becomes a regular file, so sub/keep.txt no longer leads through a directory.
void swapParentForFile(Layout& t)
{
    t.move("start/sub", "sub.orig");
    t.tree.file("start/sub", "keep.txt\n");
}
void removeFile(Layout& t)
{
    ASSERT_EQ(::unlink(t.at("start/r.txt").constData()), 0);
}

struct Case
{
    const char* name;
    const char* root;  // relative to the tree
    const char* row;  // relative to the root
    void (*change)(Layout&);
    // The outcome and osError RemoveFoundFile must return; in these rows osError is 0 unless the
    // outcome is Failed.
    Outcome outcome;
    int osError;
    std::vector<const char*> kept;  // relative to the tree, still there afterwards
};

// clang-format off
const Case CASES[] = {
    {"unchanged file", "start", "r.txt", nothing, Outcome::Removed, 0, {"start/sub/keep.txt"}},
    {"start given through a link", "zum-start", "r.txt", nothing, Outcome::Removed, 0, {"elsewhere/r.txt"}},
    {"file in a subdirectory", "start", "sub/keep.txt", nothing, Outcome::Removed, 0, {"elsewhere/keep.txt"}},
    {"replaced by another file", "start", "r.txt", replaceFile, Outcome::ChangedSinceSearch, 0, {"start/r.txt"}},
    {"grown, time kept", "start", "r.txt", growKeepingTime, Outcome::ChangedSinceSearch, 0, {"start/r.txt"}},
    {"time changed, size kept", "start", "r.txt", touch, Outcome::ChangedSinceSearch, 0, {"start/r.txt"}},
    {"parent swapped for a link", "start", "sub/keep.txt", swapParentForLink, Outcome::NotResolvable, 0,
     {"elsewhere/keep.txt", "start/sub.orig/keep.txt"}},
    {"start swapped for a link", "start", "r.txt", swapStartForLink, Outcome::NotResolvable, 0,
     {"elsewhere/r.txt", "start.orig/r.txt"}},
    {"file swapped for a link", "start", "r.txt", swapFileForLink, Outcome::ChangedSinceSearch, 0,
     {"elsewhere/r.txt", "start/r.txt", "start/r.orig"}},
    {"parent swapped for a file", "start", "sub/keep.txt", swapParentForFile, Outcome::NotResolvable, 0,
     {"start/sub", "sub.orig/keep.txt"}},
    {"directory", "start", "ordner", nothing, Outcome::Failed, EISDIR, {"start/ordner"}},
    {"vanished", "start", "r.txt", removeFile, Outcome::Failed, ENOENT, {}},
    {"climbs out of the start", "start", "../elsewhere/r.txt", nothing, Outcome::NotResolvable, 0,
     {"elsewhere/r.txt"}},
};
// clang-format on

TEST(RemoveFoundFileTest, RemovesOnlyTheFileTheSearchSaw)
{
    // A changed file (new inode, size or time) gives ChangedSinceSearch and stays; a changed start
    // or parent, or a path climbing out with '..', gives NotResolvable; a directory or a vanished
    // file gives Failed with EISDIR or ENOENT. A file swapped for a link counts as changed, and
    // neither link nor target is removed.
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // A fresh Layout per case, so one row's removal or change cannot reach the next.
        Layout t;
        const QByteArray rootPath = t.at(c.root);
        const QByteArray path = rootPath + '/' + c.row;
        // Root and file are recorded before the change, as the search would have seen them.
        const SearchRoot root = rootAt(rootPath);
        const Seen before = seen(path);
        c.change(t);
        const Removal removal = removeSeen(root, path, before);
        EXPECT_EQ(removal.outcome, c.outcome);
        EXPECT_EQ(removal.osError, c.osError);
        if (c.outcome == Outcome::Removed) {
            EXPECT_FALSE(exists(path));
        }
        for (const char* kept : c.kept)
            EXPECT_TRUE(exists(t.at(kept))) << kept;
        // No case, removed or refused, may leave a '.varemo-' entry anywhere in the tree.
        EXPECT_EQ(asideNames(t.tree.root()), QStringList());
    }
}

TEST(RemoveFoundFileTest, UnknownStartOrFileRemovesNothing)
{
    Layout t;
    const auto at = [&t](const char* relative) { return t.at(relative); };
    const QByteArray path = at("start/r.txt");
    const Seen before = seen(path);
    // An empty identity for the start matches nothing, so the path cannot be resolved; an empty
    // identity for the file gives ChangedSinceSearch. Both leave r.txt in place.
    EXPECT_EQ(removeSeen({at("start"), {}}, path, before).outcome, Outcome::NotResolvable);
    EXPECT_EQ(RemoveFoundFile(rootAt(at("start")), path, {}, before.size).outcome, Outcome::ChangedSinceSearch);
    EXPECT_TRUE(exists(path));
}

// The check reads the file found, opened from its parent; its verdict decides.
TEST(RemoveFoundFileTest, ContentCheckDecides)
{
    const struct
    {
        const char* name;
        int verdict;
        Outcome outcome;
        int osError;
    } cases[] = {
        {"same content", 0, Outcome::Removed, 0},
        {"content differs", CONTENT_DIFFERS, Outcome::ContentChanged, 0},
        {"read failed", EIO, Outcome::Failed, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout t;
        const QByteArray path = t.at("start/r.txt");
        QByteArray read;
        // The check gets a descriptor for the found file and reads from its start; the captured
        // bytes show it read r.txt. It returns 0 to allow removal, CONTENT_DIFFERS to refuse it,
        // or an errno value to fail with that value.
        const ContentCheck check = [&](int fd) {
            char buffer[16] = {};
            read = QByteArray(buffer, static_cast<qsizetype>(::read(fd, buffer, sizeof buffer)));
            return c.verdict;
        };
        // Size 4 is the length of the four bytes "old" plus newline.
        const Removal removal = RemoveFoundFile(rootAt(t.at("start")), path, seen(path).identity, 4, check);
        EXPECT_EQ(removal.outcome, c.outcome);
        EXPECT_EQ(removal.osError, c.osError);
        EXPECT_EQ(read, "old\n");
        // Only the verdict 0 removes the file.
        EXPECT_EQ(exists(path), c.outcome != Outcome::Removed);
    }
}

TEST(RemoveFoundFileTest, PathLongerThanPathMax)
{
    TempTree tree;
    // The chain is deep enough that the leaf's path is longer than PATH_MAX, as the next line
    // checks.
    DeepChain chain(tree.nativeRoot(), 400, 20);
    const QByteArray path = chain.leafPath();
    ASSERT_GT(path.size(), PATH_MAX);
    EXPECT_EQ(removeSeen(rootAt(tree.nativeRoot()), path, seen(path)).outcome, Outcome::Removed);
    EXPECT_FALSE(exists(path));
    // Only the file goes; its parent directory stays.
    EXPECT_TRUE(exists(path.left(path.lastIndexOf('/'))));
}

TEST(RemoveFoundFileTest, NameThatIsNotUtf8)
{
    TempTree tree;
    // Both the directory name and the file name are raw bytes that are not valid UTF-8.
    const QByteArray path = tree.rawFile("caf\xe9/\xff.txt", "x");
    EXPECT_EQ(removeSeen(rootAt(tree.nativeRoot()), path, seen(path)).outcome, Outcome::Removed);
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(exists(tree.nativePath("caf\xe9")));
}

}  // namespace
