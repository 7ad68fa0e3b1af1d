#include "engine/WalkDirectory.h"

#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <new>

namespace {

// What the callback saw, in walk order.
struct Seen {
    QStringList entries;  // relative path, "/" after directories, "@" after links
    QList<QByteArray> nativePaths;
    QStringList directories;
    int cancelAfter = -1;
    QString root;
};

void record(const QString& directory, const QByteArray& nativeDirectory, WalkContext* context)
{
    auto& seen = *static_cast<Seen*>(context->pUserData);
    const WalkEntry& entry = *context->pFindData;
    QString relative = directory.mid(seen.root.size() + 1) + entry.Name();
    if (entry.bDirectory)
        relative += '/';
    if (entry.bSymLink)
        relative += '@';
    seen.entries << relative;
    seen.nativePaths << nativeDirectory + entry.nativeName;
    seen.directories << directory;
    if (seen.entries.size() == seen.cancelAfter)
        context->bCancel = true;
}

Seen walk(const TempTree& tree, bool recursive, bool directories, int cancelAfter = -1)
{
    Seen seen;
    seen.root = tree.root();
    seen.cancelAfter = cancelAfter;
    WalkContext context;
    context.bRecursive = recursive;
    context.bIncludeDirectories = directories;
    context.pfnCallback = &record;
    context.pUserData = &seen;
    EXPECT_TRUE(WalkDirectory(tree.nativeRoot(), context));
    return seen;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class WalkDirectoryTest : public ::testing::Test
{
protected:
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

    TempTree tree;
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
        EXPECT_EQ(sorted(walk(tree, row.recursive, row.directories).entries), row.expected);
    }
}

TEST_F(WalkDirectoryTest, PreOrderDepthFirst)
{
    const QStringList order = walk(tree, true, true).entries;
    // A directory comes before its contents, and its subtree is complete
    // before the next entry of its parent.
    const qsizetype sub = order.indexOf("sub/");
    const qsizetype deeper = order.indexOf("sub/deeper/");
    ASSERT_GE(sub, 0);
    EXPECT_LT(sub, deeper);
    EXPECT_EQ(order.indexOf("sub/deeper/c.txt"), deeper + 1);
    for (qsizetype i = sub + 1; i < sub + 5; ++i)
        EXPECT_TRUE(order[i].startsWith("sub/")) << order[i].toStdString();
}

TEST_F(WalkDirectoryTest, DirectoryTextEndsInOneSlash)
{
    const Seen seen = walk(tree, true, false);
    for (qsizetype i = 0; i < seen.entries.size(); ++i) {
        const QString& directory = seen.directories[i];
        EXPECT_TRUE(directory.endsWith('/'));
        EXPECT_FALSE(directory.endsWith("//"));
        EXPECT_EQ(QFile::decodeName(seen.nativePaths[i]), directory + seen.entries[i].section('/', -1).remove('@'));
    }

    Seen slashed;
    slashed.root = tree.root();
    WalkContext context;
    context.pfnCallback = &record;
    context.pUserData = &slashed;
    WalkDirectory(tree.nativeRoot() + '/', context);
    EXPECT_EQ(sorted(slashed.directories).first(), tree.root() + '/');
}

TEST(WalkDirectoryRootTest, RootStaysOneSlash)
{
    Seen seen;
    WalkContext context;
    context.pfnCallback = &record;
    context.pUserData = &seen;
    WalkDirectory("/", context);
    ASSERT_FALSE(seen.directories.isEmpty());
    EXPECT_EQ(seen.directories.first(), QStringLiteral("/"));
    EXPECT_FALSE(seen.entries.contains(QStringLiteral("..")));
}

TEST_F(WalkDirectoryTest, CancelStopsRightAfterTheEntry)
{
    EXPECT_EQ(walk(tree, true, true, 3).entries.size(), 3);
    EXPECT_EQ(walk(tree, true, true, 1).entries.size(), 1);
}

int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// The run's callback allocates a record per entry; running out of memory
// there must not leave a listing open at every level of the tree.
TEST_F(WalkDirectoryTest, ThrowingCallbackLeavesNoListingOpen)
{
    WalkContext context;
    context.bRecursive = true;
    context.pfnCallback = [](const QString&, const QByteArray&, WalkContext* walk) {
        if (walk->pFindData->Name() == QStringLiteral("c.txt"))
            throw std::bad_alloc();
    };
    const int before = openDescriptors();
    EXPECT_THROW(WalkDirectory(tree.nativeRoot(), context), std::bad_alloc);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(WalkDirectoryTest, WithoutCallbackNothingHappens)
{
    WalkContext context;
    context.bRecursive = true;
    EXPECT_TRUE(WalkDirectory(tree.nativeRoot(), context));
}

TEST_F(WalkDirectoryTest, MissingStartDirectoryIsSkipped)
{
    Seen seen;
    WalkContext context;
    context.pfnCallback = &record;
    context.pUserData = &seen;
    EXPECT_TRUE(WalkDirectory(tree.nativePath("nowhere"), context));
    EXPECT_TRUE(seen.entries.isEmpty());
}

TEST_F(WalkDirectoryTest, NameNotValidUtf8KeepsItsBytes)
{
    const QByteArray name("caf\xe9-\xff.txt");
    tree.rawFile("sub/" + name, "x");
    const Seen seen = walk(tree, true, false);
    EXPECT_TRUE(seen.nativePaths.contains(tree.nativePath("sub/" + name)));
    EXPECT_TRUE(seen.entries.contains("sub/" + QFile::decodeName(name)));
}

TEST_F(WalkDirectoryTest, UnreadableDirectoryIsSkippedSilently)
{
    tree.file("closed/inner.txt", "x");
    tree.setMode("closed", 0000);
    const QString root = tree.root();
    const QByteArray nativeRoot = tree.nativeRoot();
    EXPECT_TRUE(RunUnprivileged([&] {
        Seen seen;
        seen.root = root;
        WalkContext context;
        context.bRecursive = true;
        context.bIncludeDirectories = true;
        context.pfnCallback = &record;
        context.pUserData = &seen;
        WalkDirectory(nativeRoot, context);
        // The directory is listed, its content is not, the walk goes on.
        return seen.entries.contains("closed/") && !seen.entries.contains("closed/inner.txt")
            && seen.entries.contains("sub/deeper/c.txt");
    }));
}

TEST_F(WalkDirectoryTest, SizesAreTheEntrysOwnNeverALinkTarget)
{
    struct Sizes {
        std::uint64_t link = 1;
        std::uint64_t directory = 1;
        std::uint64_t file = 0;
        bool linkStatted = false;
    } sizes;
    WalkContext context;
    context.bIncludeDirectories = true;
    context.pUserData = &sizes;
    context.pfnCallback = [](const QString&, const QByteArray&, WalkContext* walk) {
        auto& out = *static_cast<Sizes*>(walk->pUserData);
        const WalkEntry& entry = *walk->pFindData;
        if (entry.Name() == "file-link") {
            out.linkStatted = entry.Stat();
            out.link = entry.Size();
        } else if (entry.Name() == "sub") {
            out.directory = entry.Size();
        } else if (entry.Name() == "a.txt") {
            out.file = entry.Size();
        }
    };
    WalkDirectory(tree.nativeRoot(), context);
    EXPECT_TRUE(sizes.linkStatted);
    EXPECT_EQ(sizes.link, 5u);  // the length of "a.txt", the link's own size
    EXPECT_EQ(sizes.directory, 0u);
    EXPECT_EQ(sizes.file, 1u);
}

}  // namespace
