/*
 * Exercises WalkDirectory on a temporary tree holding a file, a hidden file, an empty directory, a
 * link pointing back to its parent, a link to a file and a FIFO. RecordingVisitor turns each
 * reported entry into a path relative to the root with markers, and can stop, skip or run a hook
 * per entry. The fixture's walk helpers take the visitor by value, pass that copy to the walk,
 * return it filled and keep the summary. The tests cover recursion options, pre-order, path text,
 * stop and skip, exceptions, names that are not UTF-8, unlistable directories, sizes, entry types,
 * deep trees under low limits and directories moved mid-walk.
 */
#include "engine/WalkDirectory.h"

#include "support/DeepChain.h"
#include "support/Limited.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <functional>
#include <new>

namespace {

// What the walk reported, in walk order.
class RecordingVisitor : public WalkVisitor
{
public:
    // root is the start directory's text without a trailing slash; its length plus one is cut off
    // each directory's text. It stays empty for a walk of "/", where mid(1) drops only the leading
    // slash.
    explicit RecordingVisitor(const QString& root = QString()) : m_root(root) {}

    // Records each entry at the same index in three parallel lists. The stop check comes before
    // the hook and the skip test, so the entry that reaches stopAfter is recorded but its hook
    // never runs.
    WalkAction OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry) override
    {
        // Relative path, "/" after directories, "@" after links.
        QString relative = directory.Text().mid(m_root.size() + 1) + entry.Name();
        if (entry.bDirectory)
            relative += '/';
        if (entry.bSymLink)
            relative += '@';
        entries << relative;
        // Built from bytes, so names that are not valid UTF-8 can be compared exactly.
        nativePaths << directory.Native().toByteArray() + entry.nativeName;
        directories << directory.Text();
        // With the default of -1 no list size ever matches, so the walk is never stopped here.
        if (entries.size() == stopAfter)
            return WalkAction::Stop;
        if (onEntry)
            onEntry(entry);
        // skip is matched against the relative text with its markers, so a directory must be named
        // with its trailing '/', as "sub/deeper/".
        return skip.contains(relative) ? WalkAction::Skip : WalkAction::Continue;
    }

    // Every error is kept and the walk always goes on, so one directory it cannot list does not
    // end the walk.
    WalkAction OnWalkError(const WalkError& error) override
    {
        errors.append(error);
        return WalkAction::Continue;
    }

    QStringList entries;
    QList<QByteArray> nativePaths;
    QStringList directories;
    QList<WalkError> errors;
    int stopAfter = -1;
    QStringList skip;
    std::function<void(const WalkEntry&)> onEntry;

private:
    QString m_root;
};

// Takes its own copy, so the caller's list keeps the walk order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// One entry in /proc/self/fd per open descriptor of this process (Linux only).
int openDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

class WalkDirectoryTest : public ::testing::Test
{
protected:
    // The tree holds ten entries, counting the directories sub, sub/deeper and empty; the
    // deep-tree tests add this ten to the entries of their chain.
    void SetUp() override
    {
        tree.file("a.txt", "a");
        tree.file(".hidden", "h");
        tree.file("sub/b.txt", "b");
        tree.file("sub/deeper/c.txt", "c");
        tree.dir("empty");
        tree.symlink("sub/loop", "..");  // a cycle, were links entered
        tree.symlink("file-link", "a.txt");
        tree.fifo("pipe");
    }

    // Takes the visitor by value, so each call starts from the caller's copy and leaves it
    // untouched; the summary is kept in the fixture for the test to check.
    RecordingVisitor walk(bool recursive, bool directories, RecordingVisitor visitor)
    {
        WalkContext context;
        context.bRecursive = recursive;
        context.bIncludeDirectories = directories;
        summary = WalkDirectory(tree.nativeRoot(), context, visitor);
        return visitor;
    }

    RecordingVisitor walk(bool recursive, bool directories) { return walk(recursive, directories, visitor()); }
    // A visitor with the tree's root, so entries come out relative to it.
    RecordingVisitor visitor() const { return RecordingVisitor(tree.root()); }

    TempTree tree;
    WalkSummary summary;
};

TEST_F(WalkDirectoryTest, RecursionAndDirectoryOptions)
{
    const struct {
        const char* name;
        bool recursive;
        bool directories;
        QStringList expected;
    } rows[] = {
        {"flat, files only", false, false, {".hidden", "a.txt", "file-link@", "pipe"}},
        {"flat with directories", false, true, {".hidden", "a.txt", "empty/", "file-link@", "pipe", "sub/"}},
        {"recursive, files only",
         true,
         false,
         {".hidden", "a.txt", "file-link@", "pipe", "sub/b.txt", "sub/deeper/c.txt", "sub/loop@"}},
        {"recursive with directories",
         true,
         true,
         {".hidden", "a.txt", "empty/", "file-link@", "pipe", "sub/", "sub/b.txt", "sub/deeper/", "sub/deeper/c.txt",
          "sub/loop@"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Flat walks still list the links and the FIFO but not the contents of sub. sub/loop shows
        // as a link with '@' and never as a directory whose contents would repeat the tree.
        EXPECT_EQ(sorted(walk(row.recursive, row.directories).entries), row.expected);
        // None of these directories is unreadable, so no directory may be counted as unlisted.
        EXPECT_EQ(summary.unlistedDirectories, 0);
        EXPECT_FALSE(summary.stopped);
    }
}

TEST_F(WalkDirectoryTest, PreOrderDepthFirst)
{
    const QStringList order = walk(true, true).entries;
    // A directory comes before its contents, and its subtree is complete
    // before the next entry of its parent.
    const qsizetype sub = order.indexOf("sub/");
    const qsizetype deeper = order.indexOf("sub/deeper/");
    ASSERT_GE(sub, 0);
    EXPECT_LT(sub, deeper);
    // c.txt is the only entry of sub/deeper, so it has to come right after it.
    EXPECT_EQ(order.indexOf("sub/deeper/c.txt"), deeper + 1);
    // sub holds four entries (b.txt, deeper/, deeper/c.txt, loop@), so all four positions after
    // "sub/" must lie inside it.
    for (qsizetype i = sub + 1; i < sub + 5; ++i)
        EXPECT_TRUE(order[i].startsWith("sub/")) << order[i].toStdString();
}

TEST_F(WalkDirectoryTest, DirectoryTextEndsInOneSlash)
{
    const RecordingVisitor seen = walk(true, false);
    for (qsizetype i = 0; i < seen.entries.size(); ++i) {
        const QString& directory = seen.directories[i];
        EXPECT_TRUE(directory.endsWith('/'));
        EXPECT_FALSE(directory.endsWith("//"));
        // Only files are walked here, so the last section is always a name and never the empty
        // part after a directory's '/'.
        EXPECT_EQ(QFile::decodeName(seen.nativePaths[i]), directory + seen.entries[i].section('/', -1).remove('@'));
    }

    RecordingVisitor slashed = visitor();
    // A start path given with a trailing slash must still give directory text that ends in a
    // single slash.
    WalkDirectory(tree.nativeRoot() + '/', WalkContext(), slashed);
    // The root's text with its slash is a prefix of every other directory text, so it sorts first.
    EXPECT_EQ(sorted(slashed.directories).first(), tree.root() + '/');
}

TEST(WalkDirectoryRootTest, RootStaysOneSlash)
{
    RecordingVisitor seen;
    // A few entries of the real root are enough; the visitor's empty root makes each entry its
    // bare name.
    seen.stopAfter = 3;
    WalkDirectory("/", WalkContext(), seen);
    ASSERT_FALSE(seen.directories.isEmpty());
    EXPECT_EQ(seen.directories.first(), QStringLiteral("/"));
    // The walk must not report ".." as an entry of "/".
    EXPECT_FALSE(seen.entries.contains(QStringLiteral("..")));
}

TEST_F(WalkDirectoryTest, StopEndsTheWalkRightAfterTheEntry)
{
    // Stops after the first entry and after the third. The walk must return at once with exactly
    // that many recorded and the summary marked stopped.
    for (int after : {1, 3}) {
        RecordingVisitor stopping = visitor();
        stopping.stopAfter = after;
        EXPECT_EQ(walk(true, true, stopping).entries.size(), after);
        EXPECT_TRUE(summary.stopped);
    }
}

TEST_F(WalkDirectoryTest, SkippedDirectoryIsNotEntered)
{
    RecordingVisitor skipping = visitor();
    skipping.skip = QStringList{"sub/deeper/"};
    const QStringList entries = walk(true, true, skipping).entries;
    // Skip still reports the directory itself; only its contents are left out, and its siblings
    // are still visited.
    EXPECT_TRUE(entries.contains("sub/deeper/"));
    EXPECT_FALSE(entries.contains("sub/deeper/c.txt"));
    EXPECT_TRUE(entries.contains("sub/b.txt"));
    EXPECT_FALSE(summary.stopped);
}

// The run's visitor allocates a record per entry; running out of memory
// there must not leave a listing open, also not one pushed out and reopened.
TEST_F(WalkDirectoryTest, ThrowingVisitorLeavesNoListingOpen)
{
    DeepChain chain(tree.nativePath("sub/deeper"), 80, 3);
    // c.txt sits in a shallow listing and deepest.txt at the bottom of the 80-level chain, so the
    // throw is tried from both depths.
    for (const char* thrower : {"c.txt", "deepest.txt"}) {
        SCOPED_TRACE(thrower);
        RecordingVisitor throwing = visitor();
        throwing.onEntry = [thrower](const WalkEntry& entry) {
            if (entry.Name() == QLatin1String(thrower))
                throw std::bad_alloc();
        };
        // Counts are taken right around the walk, so descriptors the test holds cancel out; equal
        // counts mean every listing the walk opened was closed as the exception passed.
        const int before = openDescriptors();
        EXPECT_THROW(walk(true, false, throwing), std::bad_alloc);
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(WalkDirectoryTest, NameNotValidUtf8KeepsItsBytes)
{
    // The bytes \xe9 and \xff make this name invalid as UTF-8.
    const QByteArray name("caf\xe9-\xff.txt");
    tree.rawFile("sub/" + name, "x");
    const RecordingVisitor seen = walk(true, false);
    // The native path must match byte for byte; the text form only has to match Qt's decoding of
    // the same bytes.
    EXPECT_TRUE(seen.nativePaths.contains(tree.nativePath("sub/" + name)));
    EXPECT_TRUE(seen.entries.contains("sub/" + QFile::decodeName(name)));
}

// The walk reports every directory it cannot list as a value and counts it;
// the run decides which of them the user sees.
TEST_F(WalkDirectoryTest, DirectoriesThatCannotBeListedAreErrorValues)
{
    RecordingVisitor missing = visitor();
    // A missing start directory gives one error value marked as the start directory, a count of
    // one and no entries.
    EXPECT_EQ(WalkDirectory(tree.nativePath("nowhere"), WalkContext(), missing).unlistedDirectories, 1);
    EXPECT_TRUE(missing.entries.isEmpty());
    ASSERT_EQ(missing.errors.size(), 1);
    EXPECT_EQ(missing.errors[0].nativePath, tree.nativePath("nowhere"));
    EXPECT_EQ(missing.errors[0].osError, ENOENT);
    EXPECT_TRUE(missing.errors[0].startDirectory);

    RecordingVisitor file = visitor();
    WalkDirectory(tree.nativePath("pipe"), WalkContext(), file);  // a FIFO: refused, never blocks
    ASSERT_EQ(file.errors.size(), 1);
    // ENOTDIR: the start path exists but is not a directory.
    EXPECT_EQ(file.errors[0].osError, ENOTDIR);

    tree.file("closed/inner.txt", "x");
    // Mode 0000 stops only an unprivileged user, which is why the check runs inside
    // RunUnprivileged.
    tree.setMode("closed", 0000);
    const QString root = tree.root();
    const QByteArray nativeRoot = tree.nativeRoot();
    EXPECT_TRUE(RunUnprivileged([&] {
        RecordingVisitor seen(root);
        WalkContext context;
        context.bRecursive = true;
        context.bIncludeDirectories = true;
        const WalkSummary result = WalkDirectory(nativeRoot, context, seen);
        // The directory is listed, its content is not, the walk goes on.
        return result.unlistedDirectories == 1 && seen.errors.size() == 1
               && seen.errors[0].nativePath == nativeRoot + "/closed" && seen.errors[0].osError == EACCES
               && !seen.errors[0].startDirectory && seen.entries.contains("closed/")
               && !seen.entries.contains("closed/inner.txt") && seen.entries.contains("sub/deeper/c.txt");
    }));
}

TEST_F(WalkDirectoryTest, SizesAreTheEntrysOwnNeverALinkTarget)
{
    struct Sizes {
        // Start values differ from the expected ones, so an entry the hook never saw fails the
        // checks.
        std::uint64_t link = 1;
        std::uint64_t file = 0;
        bool linkStatted = false;
    } sizes;
    RecordingVisitor measuring = visitor();
    measuring.onEntry = [&sizes](const WalkEntry& entry) {
        if (entry.Name() == "file-link") {
            sizes.linkStatted = entry.Stat();
            sizes.link = entry.Status().size;
        } else if (entry.Name() == "a.txt") {
            sizes.file = entry.Status().size;
        }
    };
    // Flat, with directories: both names sit directly under the root.
    walk(false, true, measuring);
    EXPECT_TRUE(sizes.linkStatted);
    EXPECT_EQ(sizes.link, 5u);  // the length of "a.txt", the link's own size
    EXPECT_EQ(sizes.file, 1u);
}

TEST_F(WalkDirectoryTest, StatOfAVanishedEntryTellsWhy)
{
    RecordingVisitor removing = visitor();
    int error = 0;
    removing.onEntry = [&](const WalkEntry& entry) {
        if (entry.Name() != "a.txt")
            return;
        // The file is removed inside the hook, after the listing named it, so the Stat that
        // follows fails and StatError must give ENOENT.
        QFile::remove(tree.path("a.txt"));
        error = entry.Stat() ? 0 : entry.StatError();
    };
    walk(false, false, removing);
    EXPECT_EQ(error, ENOENT);
}

// The type from the listing, and from a stat where the file system reports
// none (DT_UNKNOWN).
TEST_F(WalkDirectoryTest, EntryTypeFromTheListingOrFromAStat)
{
    const struct {
        const char* name;
        // listed is the type a listing would report; with DT_UNKNOWN, Classify has to stat the
        // name relative to dirFd.
        unsigned char listed;
        bool directory, link, regular, special;
    } rows[] = {
        {"a.txt", DT_REG, false, false, true, false},
        {"sub", DT_DIR, true, false, false, false},
        {"file-link", DT_LNK, false, true, false, false},
        {"pipe", DT_FIFO, false, false, false, true},
        {"socket", DT_SOCK, false, false, false, true},
        {"char device", DT_CHR, false, false, false, true},
        {"block device", DT_BLK, false, false, false, true},
        {"a.txt", DT_UNKNOWN, false, false, true, false},
        {"sub", DT_UNKNOWN, true, false, false, false},
        {"file-link", DT_UNKNOWN, false, true, false, false},
        {"pipe", DT_UNKNOWN, false, false, false, true},
        {"vanished", DT_UNKNOWN, false, false, false, false},
    };
    // Classify resolves names relative to this descriptor, so it stays open across all rows and is
    // closed after the loop.
    const int dirFd = ::open(tree.nativeRoot().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " listed as " + std::to_string(row.listed));
        // A WalkEntry filled by hand: only the descriptor and the name are set before Classify.
        WalkEntry entry;
        entry.dirFd = dirFd;
        entry.nativeName = row.name;
        entry.Classify(row.listed);
        EXPECT_EQ(entry.bDirectory, row.directory);
        EXPECT_EQ(entry.bSymLink, row.link);
        EXPECT_EQ(entry.bRegularFile, row.regular);
        EXPECT_EQ(entry.bSpecialFile, row.special);
    }
    ::close(dirFd);
}

// Counts entries and keeps only the path of the one named "deepest.txt".
class LeafFinder : public WalkVisitor
{
public:
    WalkAction OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry) override
    {
        ++entries;
        if (std::strcmp(entry.nativeName, "deepest.txt") == 0) {
            leafPath = directory.Native().toByteArray() + entry.nativeName;
            // leafSize stays 0 if the stat fails, which the test's check for 4 catches.
            leafSize = entry.Stat() ? entry.Status().size : 0;
        }
        return WalkAction::Continue;
    }
    WalkAction OnWalkError(const WalkError&) override
    {
        ++errors;
        return WalkAction::Continue;
    }

    int entries = 0;
    int errors = 0;
    QByteArray leafPath;
    std::uint64_t leafSize = 0;
};

// Regression: the walk kept a descriptor and a stack frame per level and a
// copy of the path per level, so a deep tree lost its lower part without a
// word under the usual descriptor limit and crashed with a small stack.
TEST_F(WalkDirectoryTest, DeepTreeIsWalkedCompletelyUnderLowLimits)
{
    const int levels = 5000;
    DeepChain chain(tree.nativePath("sub"), levels, 20);  // paths of 105,000 bytes
    const QByteArray nativeRoot = tree.nativeRoot();
    const QByteArray leaf = chain.leafPath();
    EXPECT_TRUE(RunLimited(256, 1024 * 1024, [&] {
        LeafFinder finder;
        WalkContext context;
        context.bRecursive = true;
        context.bIncludeDirectories = true;
        const WalkSummary result = WalkDirectory(nativeRoot, context, finder);
        // One entry per chain level plus deepest.txt on top of the tree's ten: 10 + 5000 + 1 =
        // 5011. No error is allowed, and the leaf's path must come out whole.
        return result.unlistedDirectories == 0 && finder.errors == 0 && finder.leafPath == leaf
               && finder.leafSize == 4 && finder.entries == 10 + levels + 1;
    }));
}

// Past the directories kept open the walk returns through "..", and where a
// directory was moved away meanwhile, by name from the start directory.
TEST_F(WalkDirectoryTest, DirectoriesMovedWhileTheWalkIsDeeperDown)
{
    DeepChain chain(tree.nativePath("sub/deeper"), 60, 2);
    RecordingVisitor moving = visitor();
    // The chain's second directory, renamed out of the tree once the walk reaches deepest.txt at
    // the bottom.
    const QByteArray moved = tree.nativePath("sub/deeper/" + chain.name(0) + '/' + chain.name(1));
    moving.onEntry = [&](const WalkEntry& entry) {
        if (entry.Name() == "deepest.txt")
            ::rename(moved.constData(), tree.nativePath("elsewhere").constData());
    };
    const QStringList entries = walk(true, true, moving).entries;
    EXPECT_EQ(summary.unlistedDirectories, 0);
    // The same count as a walk without the move, 10 + 60 + 1 = 71.
    EXPECT_EQ(entries.size(), 10 + 60 + 1);
    EXPECT_EQ(entries.size(), QSet<QString>(entries.begin(), entries.end()).size()) << "an entry came twice";
    for (const char* name : {"a.txt", ".hidden", "pipe", "sub/b.txt", "sub/deeper/c.txt"})
        EXPECT_TRUE(entries.contains(name)) << name;
    ::rename(tree.nativePath("elsewhere").constData(), moved.constData());
}

}  // namespace
