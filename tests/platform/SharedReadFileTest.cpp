/*
 * Tests SharedReadFile end to end: reading and seeking, the cause each failed Open reports, the
 * shared lock it holds, a lock call passed in from outside, and paths longer than PATH_MAX. Each
 * case builds real files in a TempTree. It opens them with the encoded native path plus a display
 * path, then checks byte counts or the FileErrorCause carried by a CFileException. The helper
 * openCause turns one Open into a cause, so the table-driven cases compare causes only.
 */
#include "platform/SharedReadFile.h"
#include "platform/FileError.h"

#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The cause Open raises for path, or None when it opens.
FileErrorCause openCause(const QString& path)
{
    // A fresh object for every call, so one row's failure leaves nothing open for the next.
    SharedReadFile file;
    try {
        file.Open(QFile::encodeName(path), path);
    } catch (const CFileException& failure) {
        // A failed Open must report the display path it was given and leave the object closed.
        EXPECT_EQ(failure.path(), path);
        EXPECT_FALSE(file.isOpen());
        return failure.cause();
    }
    return FileErrorCause::None;
}

// Ten bytes are read as follows: 4 bytes move the position to 4, seeking back 2 gives 2, and a
// 16-byte request from 2 returns the 8 bytes "23456789".
TEST(SharedReadFileTest, ReadsSeeksAndCloses)
{
    TempTree tree;
    const QString path = tree.file("data.bin", "0123456789");
    SharedReadFile file;
    file.Open(QFile::encodeName(path), path);
    char buffer[16] = {};
    ASSERT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(file.SeekFromCurrent(-2), 2);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 8u);  // short only at the end
    EXPECT_EQ(QByteArray(buffer, 8), QByteArray("23456789"));
    // At the end Read returns 0 instead of throwing.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.Close();
    EXPECT_FALSE(file.isOpen());
}

// A file of size 0 at open stands in for a pseudo-file: Read stops at the
// size, ReadPastSize sees what the file yields.
TEST(SharedReadFileTest, ReadPastSizeSeesDataBeyondTheSizeAtOpen)
{
    TempTree tree;
    const QString path = tree.file("grows.txt");
    SharedReadFile file;
    file.Open(QFile::encodeName(path), path);
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    writer.write("data");
    writer.close();
    char buffer[8] = {};
    // The size seen at open was 0, so Read yields nothing although 4 bytes were appended since.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    ASSERT_EQ(file.ReadPastSize(buffer, 2), 2u);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("da"));
    // Continues at position 2 and returns only the remaining 2 of the 4 bytes, then 0 once they
    // are used up.
    EXPECT_EQ(file.ReadPastSize(buffer, sizeof buffer), 2u);
    EXPECT_EQ(file.ReadPastSize(buffer, sizeof buffer), 0u);
}

TEST(SharedReadFileTest, RefusesWhatCannotBeRead)
{
    TempTree tree;
    const QString locked = tree.file("locked.txt", "x");
    // A second descriptor holding an exclusive flock plays a writer. flock locks belong to the
    // open file description, so it conflicts even within this process.
    const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    tree.fifo("pipe");
    tree.dir("folder");
    tree.symlink("dangling", "nowhere");
    tree.file("target.txt", "secret");
    tree.symlink("link", "target.txt");
    tree.symlink("zero", "/dev/zero");

    // Every symlink is refused as BadPath, wherever it points; directories, FIFOs and devices are
    // refused as AccessDenied.
    const struct {
        const char* name;
        QString path;
        FileErrorCause cause;
    } rows[] = {
        {"missing", tree.path("missing.txt"), FileErrorCause::FileNotFound},
        {"below a file", tree.path("locked.txt/x"), FileErrorCause::BadPath},
        {"locked by a writer", locked, FileErrorCause::SharingViolation},
        {"directory", tree.path("folder"), FileErrorCause::AccessDenied},
        {"FIFO without writer, never blocks", tree.path("pipe"), FileErrorCause::AccessDenied},
        // A file swapped for a link after the walk must not lead elsewhere.
        {"dangling link", tree.path("dangling"), FileErrorCause::BadPath},
        {"link to a file", tree.path("link"), FileErrorCause::BadPath},
        {"link to a device", tree.path("zero"), FileErrorCause::BadPath},
        {"character device", QStringLiteral("/dev/null"), FileErrorCause::AccessDenied},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(openCause(row.path), row.cause);
    }
    ::close(holder);
    // After the holder closes, the same path opens, which shows the earlier refusal came from the
    // lock.
    EXPECT_EQ(openCause(locked), FileErrorCause::None);
}

TEST(SharedReadFileTest, UnreadableFileIsAccessDenied)
{
    TempTree tree;
    const QString path = tree.file("secret.txt", "x");
    // Mode 0000 only stops an unprivileged process, so the check runs through RunUnprivileged.
    tree.setMode("secret.txt", 0000);
    EXPECT_TRUE(RunUnprivileged([&] { return openCause(path) == FileErrorCause::AccessDenied; }));
}

// A search only reads: other readers and searches share the file, a
// writer's exclusive lock waits.
TEST(SharedReadFileTest, SharesWithReadersAndKeepsWritersOut)
{
    TempTree tree;
    const QString path = tree.file("busy.txt", "x");
    SharedReadFile file;
    file.Open(QFile::encodeName(path), path);
    // A second reader opens while the first still holds the file, so Open's lock is shared.
    EXPECT_EQ(openCause(path), FileErrorCause::None);
    const int writer = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // The descriptor is opened for reading only; flock needs no write access. Its non-blocking
    // exclusive lock must fail with EWOULDBLOCK until Close drops the shared lock.
    EXPECT_NE(::flock(writer, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    file.Close();
    EXPECT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    ::close(writer);
}

// Sets errno and returns -1, the way flock reports failure, so a fake lock call can answer with
// any error.
int lockAnswering(int error)
{
    errno = error;
    return -1;
}

// NFS without a lock manager and some FUSE mounts cannot lock at all: their
// files are read without the lock; any other answer is refused.
TEST(SharedReadFileTest, FileSystemsThatCannotLockAreReadUnlocked)
{
    TempTree tree;
    const QString path = tree.file("remote.txt", "abc");
    const struct {
        const char* name;
        SharedReadFile::LockCall lock;
        FileErrorCause cause;
    } rows[] = {
        {"ENOLCK", [](int, int) { return lockAnswering(ENOLCK); }, FileErrorCause::None},
        {"EOPNOTSUPP", [](int, int) { return lockAnswering(EOPNOTSUPP); }, FileErrorCause::None},
        {"EINVAL", [](int, int) { return lockAnswering(EINVAL); }, FileErrorCause::None},
        {"EBADF", [](int, int) { return lockAnswering(EBADF); }, FileErrorCause::None},
        {"EWOULDBLOCK", [](int, int) { return lockAnswering(EWOULDBLOCK); }, FileErrorCause::SharingViolation},
        {"EIO", [](int, int) { return lockAnswering(EIO); }, FileErrorCause::HardIO},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The lock call given here takes the place of the real one.
        SharedReadFile file(row.lock);
        FileErrorCause cause = FileErrorCause::None;
        try {
            file.Open(QFile::encodeName(path), path);
            char buffer[8] = {};
            // Reached only when Open succeeded, so the unlocked path is proven to read.
            EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
        } catch (const CFileException& failure) {
            cause = failure.cause();
        }
        EXPECT_EQ(cause, row.cause);
    }
}

// A log being written is read to the size it had when opened, never on.
TEST(SharedReadFileTest, ReadEndsAtTheSizeSeenAtOpen)
{
    TempTree tree;
    const QString path = tree.file("log.txt", "0123456789");
    SharedReadFile file;
    file.Open(QFile::encodeName(path), path);
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    writer.write("appended");
    writer.flush();
    char buffer[32] = {};
    // Ten bytes at open plus 8 appended: reading 4, seeking back to 2 and asking for 32 returns 8,
    // the rest up to byte 10. Size stays 10.
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(file.SeekFromCurrent(-2), 2);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 8u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.Size(), 10u);
}

// Paths of PATH_MAX bytes and more are opened one directory at a time.
TEST(SharedReadFileTest, OpensPathsLongerThanPathMax)
{
    TempTree tree;
    QByteArray path = tree.nativeRoot();
    const QByteArray name(200, 'd');
    // Each level is made and opened relative to its parent through an O_PATH descriptor, since the
    // full path soon exceeds what one call accepts. Every step adds 201 bytes until the path is
    // PATH_MAX + 500 long.
    int directory = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (path.size() < PATH_MAX + 500) {
        ASSERT_EQ(::mkdirat(directory, name.constData(), 0755), 0);
        const int next = ::openat(directory, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(directory);
        directory = next;
        path += '/' + name;
    }
    const int fd = ::openat(directory, "deep.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::write(fd, "deep", 4), 4);
    ::close(fd);
    // A link beside the file, to check that a final symlink is refused even on the long path.
    ASSERT_EQ(::symlinkat("deep.txt", directory, "link"), 0);
    ::close(directory);

    SharedReadFile file;
    // Open receives the raw native bytes; "deep" is only the name used in errors.
    file.Open(path + "/deep.txt", QStringLiteral("deep"));
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("deep"));
    const struct {
        const char* name;
        QByteArray path;
        FileErrorCause cause;
    } rows[] = {
        {"link at the end", path + "/link", FileErrorCause::BadPath},
        {"missing", path + "/missing", FileErrorCause::FileNotFound},
        {"directory", path, FileErrorCause::AccessDenied},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SharedReadFile other;
        FileErrorCause cause = FileErrorCause::None;
        try {
            other.Open(row.path, QStringLiteral("deep"));
        } catch (const CFileException& failure) {
            cause = failure.cause();
        }
        EXPECT_EQ(cause, row.cause);
    }
    // The fixture's own clean-up stops at PATH_MAX; rm walks relative to each directory.
    EXPECT_EQ(std::system(("rm -rf '" + tree.nativeRoot() + '/' + name + "'").constData()), 0);
}

}  // namespace
