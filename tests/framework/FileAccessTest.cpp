#include "framework/FileAccess.h"
#include "platform/FileError.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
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
