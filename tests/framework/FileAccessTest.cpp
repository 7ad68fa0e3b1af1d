#include "framework/FileAccess.h"
#include "platform/FileError.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

mode_t modeOf(const QString& path)
{
    struct stat info{};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

TEST(FileAccessTest, ReplacesTheTargetKeepingItsPermissions)
{
    TempTree tree;
    const QString path = tree.file("doc.vrx", "old");
    tree.setMode("doc.vrx", 0640);
    WriteFileAtomically(path, "new");
    EXPECT_EQ(contents(path), QByteArray("new"));
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(entries(tree.root()), QStringList{"doc.vrx"});
}

TEST(FileAccessTest, NewFileFollowsTheUmaskAndLinksAreFollowed)
{
    TempTree tree;
    const mode_t old = ::umask(022);
    WriteFileAtomically(tree.path("fresh.vrx"), "x");
    ::umask(old);
    EXPECT_EQ(modeOf(tree.path("fresh.vrx")), 0644u);

    tree.file("real.vrx", "old");
    tree.symlink("link.vrx", "real.vrx");
    WriteFileAtomically(tree.path("link.vrx"), "new");
    EXPECT_EQ(contents(tree.path("real.vrx")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(tree.path("link.vrx")).isSymLink());
}

// A link to a link: the file at the end of the chain gets the bytes, and
// no link along the way is replaced by a file.
TEST(FileAccessTest, ChainsOfLinksAreFollowedToTheEnd)
{
    TempTree tree;
    tree.file("real.ini", "old");
    tree.symlink("middle.ini", "real.ini");
    tree.symlink("first.ini", "middle.ini");
    WriteFileAtomically(tree.path("first.ini"), "new");
    EXPECT_EQ(contents(tree.path("real.ini")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(tree.path("middle.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(tree.path("first.ini")).isSymLink());
}

TEST(FileAccessTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    TempTree tree;
    const QString path = tree.file("doc.vrx", "old");
    const WriteCall diskFull = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    try {
        WriteFileAtomically(path, "new", diskFull);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.cause(), FileErrorCause::DiskFull);
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_EQ(contents(path), QByteArray("old"));
    EXPECT_EQ(entries(tree.root()), QStringList{"doc.vrx"});
}

// Whether an unprivileged save over path fails as access denied.
bool isSaveDeniedForNobody(const QString& path)
{
    return RunUnprivileged([&] {
        try {
            WriteFileAtomically(path, "new");
        } catch (const CFileException& e) {
            return e.cause() == FileErrorCause::AccessDenied;
        }
        return false;
    });
}

TEST(FileAccessTest, ReadOnlyDirectoryIsAccessDenied)
{
    TempTree tree;
    const QString path = tree.file("ro/doc.vrx", "old");
    tree.setMode("ro", 0555);
    EXPECT_TRUE(isSaveDeniedForNobody(path));
    EXPECT_EQ(contents(path), QByteArray("old"));
    EXPECT_EQ(entries(tree.path("ro")), QStringList{"doc.vrx"});
}

// The directory would allow the rename, but the file itself is read-only:
// saving over it must fail as writing into it would.
TEST(FileAccessTest, ReadOnlyFileIsAccessDenied)
{
    TempTree tree;
    const QString path = tree.file("doc.vrx", "old");
    tree.setMode("doc.vrx", 0444);
    ::chmod(QFile::encodeName(tree.root()).constData(), 0777);
    EXPECT_TRUE(isSaveDeniedForNobody(path));
    EXPECT_EQ(contents(path), QByteArray("old"));
    EXPECT_EQ(entries(tree.root()), QStringList{"doc.vrx"});
}

mode_t typeOf(const QString& path)
{
    struct stat info{};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & S_IFMT;
}

// A copy of /dev/full's node: writing it would fail, replacing it would
// turn a device into a file. False where nodes cannot be made.
bool makeDeviceNode(const QString& path)
{
    struct stat full{};
    return ::stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode)
           && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, full.st_rdev) == 0;
}

void makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    ASSERT_LT(native.size(), qsizetype(sizeof address.sun_path));
    std::copy(native.begin(), native.end(), address.sun_path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Saving writes only regular files: anything else stays as it is, and no
// temporary file is left beside it.
TEST(FileAccessTest, WhatIsNoRegularFileIsRefusedAndKept)
{
    TempTree tree;
    tree.dir("folder.vrx");
    tree.fifo("pipe.vrx");
    makeSocket(tree.path("socket.vrx"));
    tree.symlink("dangling.vrx", "nowhere.vrx");
    tree.symlink("to-pipe.vrx", "pipe.vrx");
    const bool haveDevice = makeDeviceNode(tree.path("full.vrx"));
    struct Row
    {
        std::string name;
        QString path;
        QString kept;  // what must keep its type
    };
    std::vector<Row> rows = {
        {"directory", tree.path("folder.vrx"), tree.path("folder.vrx")},
        {"FIFO", tree.path("pipe.vrx"), tree.path("pipe.vrx")},
        {"socket", tree.path("socket.vrx"), tree.path("socket.vrx")},
        {"link to nothing", tree.path("dangling.vrx"), tree.path("dangling.vrx")},
        {"link to a FIFO", tree.path("to-pipe.vrx"), tree.path("pipe.vrx")},
    };
    if (haveDevice)
        rows.push_back({"character device", tree.path("full.vrx"), tree.path("full.vrx")});
    const QStringList before = entries(tree.root());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const mode_t type = typeOf(row.kept);
        try {
            WriteFileAtomically(row.path, "new");
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.cause(), FileErrorCause::NotRegularFile);
            EXPECT_EQ(e.path(), row.path);
        }
        EXPECT_EQ(typeOf(row.kept), type);
        EXPECT_EQ(entries(tree.root()), before);
    }
    if (!haveDevice)
        GTEST_SKIP() << "cannot make a device node here";
}

// The pid of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A killed save leaves its temporary; the next save of the same target
// removes it, and only such leftovers: a live writer's, another host's,
// another target's and anything that is not our regular file stay.
TEST(FileAccessTest, NextSaveRemovesTheTemporaryOfAKilledSave)
{
    TempTree tree;
    tree.file("doc.vrx", "old");
    const QString host = QSysInfo::machineHostName();
    const QString dead = QString::number(endedProcess());
    const QString stale = ".doc.vrx.varemo-" + dead + "-k1@" + host;
    tree.file(stale, "half");
    const QStringList kept = {
        ".doc.vrx.varemo-" + QString::number(::getppid()) + "-k2@" + host,  // its writer still runs
        ".doc.vrx.varemo-" + dead + "-k3@elsewhere-" + host,                 // written on another host
        ".other.vrx.varemo-" + dead + "-k4@" + host,                         // of another document
        ".doc.vrx.varemo-x-k5@" + host,                                      // not our name
    };
    for (const QString& name : kept)
        tree.file(name, "keep");
    tree.dir(".doc.vrx.varemo-" + dead + "-k6@" + host);
    tree.symlink(".doc.vrx.varemo-" + dead + "-k7@" + host, "doc.vrx");

    WriteFileAtomically(tree.path("doc.vrx"), "new");
    EXPECT_EQ(contents(tree.path("doc.vrx")), QByteArray("new"));
    const QStringList left = entries(tree.root());
    EXPECT_FALSE(left.contains(stale));
    for (const QString& name : kept)
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_EQ(left.size(), kept.size() + 3);  // doc.vrx, the directory and the link
}

TEST(FileAccessTest, OpeningForReadingRefusesWhatIsNotAFile)
{
    TempTree tree;
    tree.file("doc.vrx", "data");
    tree.dir("folder");
    tree.fifo("pipe");
    struct Row
    {
        std::string name;
        QString path;
        FileErrorCause cause;
    };
    const std::vector<Row> rows = {
        {"missing", tree.path("none.vrx"), FileErrorCause::FileNotFound},
        {"directory", tree.path("folder"), FileErrorCause::AccessDenied},
        {"fifo without a writer", tree.path("pipe"), FileErrorCause::AccessDenied},
        {"empty path", QString(), FileErrorCause::FileNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile file;
        try {
            OpenFileForReading(row.path, file);
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.cause(), row.cause);
        }
    }
    QFile file;
    OpenFileForReading(tree.path("doc.vrx"), file);
    EXPECT_EQ(file.readAll(), QByteArray("data"));
}

} // namespace
