#include "UiTestSupport.h"
#include "document/CVaremoDoc.h"
#include "support/PrivateMounts.h"
#include "support/QtTestEnvironment.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window's trash command on the rows of a search of data/, one case per
// row: the file goes to the trash the desktop keeps for its place,
// restorable, or it stays where it was, untouched, and the user is told.
// Before every removal an inventory of data/ is taken; afterwards each of
// its files is either still there with its bytes or in a trash with an info
// file that leads back to its path. Cases on another file system mount a
// tmpfs at data/mnt in a mount namespace of the test's own thread.

QByteArray md5Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// By the path's own bytes: names that are not UTF-8 take part.
QByteArray contentOf(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    char buffer[4096];
    for (ssize_t n = 0; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

bool exists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// The regular files below directory, by their native paths; trash
// directories are left out.
void listFiles(const QByteArray& directory, QByteArrayList& files)
{
    DIR* listing = ::opendir(directory.constData());
    while (listing) {
        const dirent* entry = ::readdir(listing);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        const QByteArray path = directory + '/' + name;
        struct stat info {};
        if (name == "." || name == ".." || name.startsWith(".Trash") || ::lstat(path.constData(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            listFiles(path, files);
        else if (S_ISREG(info.st_mode))
            files.append(path);
    }
    if (listing)
        ::closedir(listing);
}

struct Scene
{
    Scene()
    {
        tree.dir("data");
        tree.dir("home");
        view.SetMessageBoxes(
            [this](const QString& question) {
                told.append(question);
                return answer;
            },
            [this](const QString& text) { told.append(text); });
    }

    QByteArray at(const QByteArray& relative) const { return tree.nativePath(relative); }
    bool mountTmpfs(const QByteArray& relative)
    {
        tree.dir(QString::fromUtf8(relative));
        return mounts.MountTmpfs(at(relative));
    }

    // A row as the search reports it; group > 0 carries the file's digest.
    void find(const QByteArray& relative, int group = 0)
    {
        const QByteArray path = at("data/" + relative);
        struct stat info {};
        ASSERT_EQ(::lstat(path.constData(), &info), 0) << path.constData();
        ResultRow row = MakeRow(QFile::decodeName(path), static_cast<std::uint64_t>(info.st_size));
        row.SetNativePath(path);
        row.m_identity = FileIdentity::FromStat(info);
        if (group > 0) {
            row.SetGroup(group);
            row.SetChecksum(QString::fromLatin1(md5Hex(contentOf(path))));
        }
        view.Rows().AppendRows({row});
    }
    void markAll()
    {
        view.selectAll();
    }

    // Every file below data/ but the trashes, with its bytes.
    std::map<QByteArray, QByteArray> inventory() const
    {
        QByteArrayList paths;
        listFiles(at("data"), paths);
        std::map<QByteArray, QByteArray> files;
        for (const QByteArray& path : paths)
            files[path] = contentOf(path);
        return files;
    }

    // Where a trashed file went, as a file manager restores it: the files/
    // entry whose info's Path (relative ones below the mount's top) leads
    // back to path; empty when there is none.
    QByteArray trashedAs(const QByteArray& path) const
    {
        for (const char* trash : {"home/Trash", "home/.local/share/Trash", "data/mnt/.Trash/0", "data/mnt/.Trash-0"}) {
            QByteArrayList infos;
            listFiles(at(trash) + "/info", infos);
            for (const QByteArray& infoPath : infos) {
                const QByteArray info = contentOf(infoPath);
                const qsizetype start = info.indexOf("\nPath=") + 6;
                QByteArray original = QByteArray::fromPercentEncoding(info.mid(start, info.indexOf('\n', start) - start));
                if (!original.startsWith('/'))
                    original = at("data/mnt") + '/' + original;
                if (original == path && infoPath.endsWith(".trashinfo"))
                    return at(trash) + "/files/" + infoPath.mid(infoPath.lastIndexOf('/') + 1).chopped(10);
            }
        }
        return {};
    }

    TempTree tree;
    CVaremoDoc doc;
    ResultListView view {doc};
    bool answer = false;
    QStringList told;
    PrivateMounts mounts;  // after the tree: undone before it goes
};

// The start directory as the walk opened it.
void searchOf(Scene& s)
{
    struct stat info {};
    ::stat(s.at("data").constData(), &info);
    s.view.Rows().SetRoot({s.at("data"), FileIdentity::FromStat(info)});
}

void setTime(const QByteArray& path, std::int64_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
}

struct Case
{
    const char* name;
    bool needsMounts;
    // Builds the tree (with the case's own trash) and the rows, and marks them.
    bool (*prepare)(Scene&);
    void (*change)(Scene&);  // after the search
    std::vector<const char*> trashed;  // below data/, each restorable from...
    const char* trash;  // ...this trash, below the tree...
    std::vector<const char*> names;  // ...under these names in its files/
    std::vector<const char*> kept;  // below data/, where they were
    const char* told;  // a text the user was shown (question or message), or null
    bool answer = false;  // to every question
};

constexpr std::int64_t SEEN_TIME = 1700000000;

bool oneFile(Scene& s, const QByteArray& relative)
{
    s.tree.rawFile("data/" + relative, "inhalt\n");
    setTime(s.at("data/" + relative), SEEN_TIME);
    s.find(relative);
    s.markAll();
    return true;
}

bool sameFileSystem(Scene& s)
{
    return oneFile(s, "a.txt");
}

bool otherMountWithTrash(Scene& s, mode_t mode, bool asLink)
{
    if (!s.mountTmpfs("data/mnt"))
        return false;
    if (asLink) {
        s.tree.dir("data/mnt/elsewhere");
        ::chmod(s.at("data/mnt/elsewhere").constData(), 01777);
        s.tree.symlink("data/mnt/.Trash", "elsewhere");
    } else {
        s.tree.dir("data/mnt/.Trash");
        ::chmod(s.at("data/mnt/.Trash").constData(), mode);
    }
    return oneFile(s, "mnt/b.txt");
}

bool validSharedTrash(Scene& s)
{
    return otherMountWithTrash(s, 01777, false);
}
bool sharedTrashALink(Scene& s)
{
    return otherMountWithTrash(s, 01777, true);
}
bool sharedTrashNotSticky(Scene& s)
{
    return otherMountWithTrash(s, 0777, false);
}
bool readOnlyMount(Scene& s)
{
    return s.mountTmpfs("data/mnt") && oneFile(s, "mnt/c.txt") && s.mounts.RemountReadOnly(s.at("data/mnt"));
}

bool missingDataHome(Scene& s)
{
    return oneFile(s, "d.txt");
}

bool unwritableInfo(Scene& s)
{
    s.tree.dir("home/Trash/files");
    s.tree.dir("home/Trash/info");
    return s.mounts.Bind(s.at("home/Trash/info"), s.at("home/Trash/info"), true) && oneFile(s, "e.txt");
}

bool nameTaken(Scene& s)
{
    s.tree.file("home/Trash/files/a.txt", "schon da\n");
    s.tree.file("home/Trash/info/a.txt.trashinfo", "[Trash Info]\nPath=/anderswo/a.txt\nDeletionDate=2026-01-01T00:00:00\n");
    return oneFile(s, "a.txt");
}

bool nameNotUtf8(Scene& s)
{
    return oneFile(s, "caf\xe9 \xff.txt");
}

bool fileInSub(Scene& s)
{
    s.tree.file("elsewhere/f.txt", "draußen\n");
    return oneFile(s, "sub/f.txt");
}

void group(Scene& s, int copies)
{
    for (int i = 1; i <= copies; ++i) {
        const QByteArray name = "copy" + QByteArray::number(i) + ".bin";
        s.tree.rawFile("data/" + name, "gleich\n");
        s.find(name, 7);
    }
}
bool groupAllMarked(Scene& s)
{
    group(s, 3);
    s.markAll();
    return true;
}
// The second of two copies is marked.
bool groupSecondMarked(Scene& s)
{
    group(s, 2);
    s.view.selectionModel()->select(s.view.Rows().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

void nothing(Scene&)
{
}
void grow(Scene& s)
{
    s.tree.rawFile("data/a.txt", "inhalt\nmehr\n");
    setTime(s.at("data/a.txt"), SEEN_TIME);
}
void touch(Scene& s)
{
    setTime(s.at("data/a.txt"), SEEN_TIME + 1);
}
void replaceByFile(Scene& s)
{
    s.tree.rawFile("data/a.new", "neu\n");
    ::rename(s.at("data/a.new").constData(), s.at("data/a.txt").constData());
}
void replaceByLink(Scene& s)
{
    ::rename(s.at("data/a.txt").constData(), s.at("data/a.orig").constData());
    s.tree.symlink("data/a.txt", "a.orig");
}
void swapParentForLink(Scene& s)
{
    ::rename(s.at("data/sub").constData(), s.at("data/sub.orig").constData());
    s.tree.symlink("data/sub", "../elsewhere");
}
void changeSecondCopyKeepingTime(Scene& s)
{
    struct stat info {};
    ::lstat(s.at("data/copy2.bin").constData(), &info);
    s.tree.rawFile("data/copy2.bin", "anders\n");
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, s.at("data/copy2.bin").constData(), times, AT_SYMLINK_NOFOLLOW);
}
void removeFirstCopy(Scene& s)
{
    ::unlink(s.at("data/copy1.bin").constData());
}

// clang-format off
const Case CASES[] = {
    {"same file system", false, sameFileSystem, nothing, {"a.txt"}, "home/Trash", {"a.txt"}, {}, nullptr},
    {"other mount with a valid .Trash", true, validSharedTrash, nothing, {"mnt/b.txt"}, "data/mnt/.Trash/0",
     {"b.txt"}, {}, nullptr},
    {"other mount with .Trash a link", true, sharedTrashALink, nothing, {"mnt/b.txt"}, "data/mnt/.Trash-0",
     {"b.txt"}, {}, nullptr},
    {"other mount with .Trash not sticky", true, sharedTrashNotSticky, nothing, {"mnt/b.txt"}, "data/mnt/.Trash-0",
     {"b.txt"}, {}, nullptr},
    {"other mount read-only", true, readOnlyMount, nothing, {}, nullptr, {}, {"mnt/c.txt"}, "Kein Papierkorb nimmt"},
    {"missing ~/.local/share", false, missingDataHome, nothing, {"d.txt"}, "home/.local/share/Trash", {"d.txt"}, {},
     nullptr},
    {"unwritable Trash/info", true, unwritableInfo, nothing, {}, nullptr, {}, {"e.txt"}, "Kein Papierkorb nimmt"},
    {"name collision", false, nameTaken, nothing, {"a.txt"}, "home/Trash", {"a.2.txt"}, {}, nullptr},
    {"name that is not UTF-8", false, nameNotUtf8, nothing, {"caf\xe9 \xff.txt"}, "home/Trash",
     {"caf\xe9 \xff.txt"}, {}, nullptr},
    {"grown since the search", false, sameFileSystem, grow, {}, nullptr, {}, {"a.txt"}, "seit der Suche verändert"},
    {"touched since the search", false, sameFileSystem, touch, {}, nullptr, {}, {"a.txt"},
     "seit der Suche verändert"},
    {"replaced by another file", false, sameFileSystem, replaceByFile, {}, nullptr, {}, {"a.txt"},
     "seit der Suche verändert"},
    {"replaced by a link", false, sameFileSystem, replaceByLink, {}, nullptr, {}, {"a.orig"},
     "seit der Suche verändert"},
    {"parent swapped for a link", false, fileInSub, swapParentForLink, {}, nullptr, {}, {"sub.orig/f.txt"},
     "symbolische Verknüpfung"},
    {"every member of a group marked", false, groupAllMarked, nothing, {"copy2.bin", "copy3.bin"}, "home/Trash",
     {"copy2.bin", "copy3.bin"}, {"copy1.bin"}, "copy1.bin", true},
    {"duplicate whose bytes changed, size and time kept", false, groupSecondMarked, changeSecondCopyKeepingTime, {},
     nullptr, {}, {"copy1.bin", "copy2.bin"}, "stimmt nicht mehr"},
    {"the group's other copy gone", false, groupSecondMarked, removeFirstCopy, {}, nullptr, {}, {"copy2.bin"},
     "Keine andere Datei ihrer Gruppe"},
};
// clang-format on

TEST(RemovalCasesTest, TrashTakesTheFileRestorablyOrLeavesItUntouched)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        if (c.needsMounts && !PrivateMounts::isAvailable()) {
            std::printf("[ SKIPPED  ] %s: no mount namespace here\n", c.name);
            continue;
        }
        Scene s;
        s.answer = c.answer;
        // The home trash of the missing-~/.local/share case is found through HOME.
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.prepare == missingDataHome ? QByteArray() : s.at("home"));
        ScopedEnvironment home("HOME", s.at("home"));
        searchOf(s);
        ASSERT_TRUE(c.prepare(s));
        c.change(s);
        const std::map<QByteArray, QByteArray> before = s.inventory();
        const int rowsBefore = s.view.Rows().RowCount();

        QElapsedTimer clock;
        clock.start();
        s.view.OnMoveToTrash();
        std::printf("[ TIMING   ] %s: %lld ms\n", c.name, static_cast<long long>(clock.elapsed()));

        for (const auto& [path, bytes] : before) {
            const bool there = exists(path) && contentOf(path) == bytes;
            const QByteArray trashed = s.trashedAs(path);
            EXPECT_TRUE(there || (!trashed.isEmpty() && contentOf(trashed) == bytes)) << "lost: " << path.constData();
        }
        for (std::size_t i = 0; i < c.trashed.size(); ++i) {
            const QByteArray path = s.at(QByteArray("data/") + c.trashed[i]);
            EXPECT_FALSE(exists(path)) << c.trashed[i];
            EXPECT_EQ(s.trashedAs(path), s.at(c.trash) + "/files/" + c.names[i]);
        }
        for (const char* relative : c.kept) {
            const QByteArray path = s.at(QByteArray("data/") + relative);
            EXPECT_EQ(contentOf(path), before.at(path)) << relative;
        }
        const QString told = s.told.join(u'\n');
        if (c.told)
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        else
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        EXPECT_EQ(s.view.Rows().RowCount(), rowsBefore - static_cast<int>(c.trashed.size()));
    }
}

}  // namespace
