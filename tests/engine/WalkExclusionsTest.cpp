/*
 * Checks how WalkExclusions and the file-system options of WalkContext narrow a recursive walk
 * over a temporary tree. ListingVisitor records each entry and each error as a path relative to
 * the root. The fixture's walk helper turns on recursion and directories, sorts the entries and
 * can hand back the errors. The tests compare an unfiltered walk with filtered ones, check that an
 * excluded directory the user cannot list raises no error, and mount private file systems to see
 * which of them the walk enters.
 */
#include "engine/WalkDirectory.h"
#include "engine/WalkExclusions.h"

#include "support/PrivateMounts.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

// Paths below the root, "/" after directories; the errors' paths likewise.
class ListingVisitor : public WalkVisitor
{
public:
    // root: text of the start directory; its length plus one is cut from each path.
    explicit ListingVisitor(const QString& root) : m_root(root) {}

    WalkAction OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry) override
    {
        entries << directory.Text().mid(m_root.size() + 1) + entry.Name() + (entry.bDirectory ? "/" : "");
        return WalkAction::Continue;
    }
    WalkAction OnWalkError(const WalkError& error) override
    {
        // Error paths are native bytes, decoded with the local 8-bit codec before the same prefix
        // is cut.
        errors << QString::fromLocal8Bit(error.nativePath).mid(m_root.size() + 1);
        return WalkAction::Continue;
    }

    QStringList entries;
    QStringList errors;

private:
    QString m_root;
};

class WalkExclusionsTest : public ::testing::Test
{
protected:
    // Chosen so one name occurs at several depths (node_modules, gen), one name is both a file and
    // a directory (build), some entries are hidden and one directory name is not ASCII.
    void SetUp() override
    {
        tree.file("a.txt");
        tree.file("a.bak");
        tree.file(".env");
        tree.file(".git/config");
        tree.file("node_modules/m/index.js");
        tree.file("src/main.c");
        tree.file("src/node_modules/x.js");
        tree.file("src/gen/out.c");
        tree.file("build/bin");
        tree.file("docs/build");
        tree.file("Grüße/gen/g.txt");
    }

    // Recursion and directories are turned on whatever the caller set, and entries come back
    // sorted so whole lists can be compared.
    QStringList walk(WalkContext context, QStringList* errors = nullptr)
    {
        context.bRecursive = true;
        context.bIncludeDirectories = true;
        ListingVisitor visitor(tree.root());
        WalkDirectory(tree.nativeRoot(), context, visitor);
        if (errors)
            *errors = visitor.errors;
        visitor.entries.sort();
        return visitor.entries;
    }

    QStringList walkExcluding(const QString& list, bool skipHidden)
    {
        // The context keeps only the address of exclusions, so the object must live until the walk
        // returns, as it does on this frame.
        const WalkExclusions exclusions(list, skipHidden);
        WalkContext context;
        context.exclusions = &exclusions;
        return walk(context);
    }

    TempTree tree;
};

TEST_F(WalkExclusionsTest, NamesPatternsAndPaths)
{
    // The unfiltered walk is the baseline; each row removes its expected paths from it, and a
    // failed removeOne shows a row naming a path the tree lacks.
    const QStringList all = walk({});
    // left lists what the filter drops. "*.BAK" dropping a.bak shows matching ignores case, a bare
    // name matches at any depth, "gen/out.c" drops nothing because a pattern with '/' starts at
    // the start directory, and empty items in ",, ," are ignored.
    const struct {
        const char* list;
        bool skipHidden;
        QStringList left;  // what the walk leaves out of all
    } rows[] = {
        {"", false, {}},
        {".git, node_modules", false,
         {".git/", ".git/config", "node_modules/", "node_modules/m/", "node_modules/m/index.js", "src/node_modules/",
          "src/node_modules/x.js"}},
        {"*.BAK", false, {"a.bak"}},
        {"", true, {".env", ".git/", ".git/config"}},
        // A '/' ties the pattern to the path below the start directory.
        {"src/gen", false, {"src/gen/", "src/gen/out.c"}},
        {"/src/gen", false, {"src/gen/", "src/gen/out.c"}},
        {"/build", false, {"build/", "build/bin"}},
        {"*/gen", false, {"src/gen/", "src/gen/out.c", "Grüße/gen/", "Grüße/gen/g.txt"}},
        {"gen/out.c", false, {}},
        // A trailing '/' leaves the file of the same name alone.
        {"build/", false, {"build/", "build/bin"}},
        {"build", false, {"build/", "build/bin", "docs/build"}},
        {"Grüße", false, {"Grüße/", "Grüße/gen/", "Grüße/gen/g.txt"}},
        {",, ,", false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        QStringList expected = all;
        for (const QString& path : row.left)
            EXPECT_TRUE(expected.removeOne(path)) << path.toStdString();
        EXPECT_EQ(walkExcluding(QString::fromUtf8(row.list), row.skipHidden), expected);
    }
}

// An excluded directory is never opened: one the user may not list makes no
// error row.
TEST_F(WalkExclusionsTest, ExcludedDirectoryIsNotOpened)
{
    tree.file("locked/secret");
    tree.setMode("locked", 0);
    EXPECT_TRUE(RunUnprivileged([&] {
        QStringList errors;
        // Without exclusions the locked directory must give one error, so the empty error list
        // after excluding it can only mean it was never opened.
        walk({}, &errors);
        if (errors != QStringList {"locked"})
            return false;
        const WalkExclusions exclusions(QStringLiteral("locked"), false);
        WalkContext context;
        context.exclusions = &exclusions;
        walk(context, &errors);
        return errors.isEmpty();
    }));
}

// A mount point is reported but not entered; the start directory is searched
// whatever it is.
TEST_F(WalkExclusionsTest, OtherAndSystemFileSystemsAreNotEntered)
{
    if (!PrivateMounts::isAvailable())
        GTEST_SKIP() << "no mount namespace here";
    PrivateMounts mounts;
    tree.dir("mnt/tmp");
    tree.dir("mnt/proc");
    tree.dir("mnt/sys");
    tree.dir("mnt/dev");
    ASSERT_TRUE(mounts.MountTmpfs(tree.nativePath("mnt/tmp")));
    tree.file("mnt/tmp/user-file");
    ASSERT_TRUE(mounts.Mount("proc", tree.nativePath("mnt/proc")));
    ASSERT_TRUE(mounts.Mount("sysfs", tree.nativePath("mnt/sys")));
    ASSERT_TRUE(mounts.Mount("devtmpfs", tree.nativePath("mnt/dev")));
    // True when some path lies strictly below directory; the directory's own "dir/" row has length
    // size+1 and does not count.
    const auto entered = [](const QStringList& entries, const QString& directory) {
        return std::any_of(entries.begin(), entries.end(), [&](const QString& path) {
            return path.startsWith(directory + '/') && path.size() > directory.size() + 1;
        });
    };
    // With bOneFileSystem no mount is entered, tmpfs included; with bSkipSystem proc, sysfs and
    // devtmpfs are left unentered while tmpfs is still entered.
    const struct {
        const char* name;
        bool oneFileSystem;
        bool skipSystem;
        bool tmpfs, proc, sys, dev;  // entered
    } rows[] = {
        {"neither", false, false, true, true, true, true},
        {"one file system", true, false, false, false, false, false},
        {"system folders", false, true, true, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WalkContext context;
        context.bOneFileSystem = row.oneFileSystem;
        context.bSkipSystem = row.skipSystem;
        // Not recursive beyond what is needed: proc and sysfs are large.
        const WalkExclusions exclusions(QStringLiteral("mnt/proc/*/*,mnt/sys/*/*,mnt/dev/*/*"), false);
        context.exclusions = &exclusions;
        const QStringList entries = walk(context);
        EXPECT_TRUE(entries.contains("mnt/tmp/"));
        EXPECT_TRUE(entries.contains("mnt/proc/"));
        EXPECT_EQ(entered(entries, "mnt/tmp"), row.tmpfs);
        EXPECT_EQ(entered(entries, "mnt/proc"), row.proc);
        EXPECT_EQ(entered(entries, "mnt/sys"), row.sys);
        // devtmpfs reads as tmpfs to statfs.
        EXPECT_EQ(entered(entries, "mnt/dev"), row.dev);
    }
    WalkContext context;
    // Not recursive, so only proc's top level is read; "self" must be among it even though
    // bSkipSystem is set.
    context.bRecursive = false;
    context.bSkipSystem = true;
    ListingVisitor inProc(tree.path("mnt/proc"));
    WalkDirectory(tree.nativePath("mnt/proc"), context, inProc);
    EXPECT_TRUE(inProc.entries.contains("self"));
}

}  // namespace
