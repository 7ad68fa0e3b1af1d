/*
 * Tests ExclusiveFile, which opens a file for reading under an exclusive lock and reports each
 * refusal as a CFileException carrying a FileErrorCause and the display path. openCause runs one
 * Open and turns its outcome into a cause, so the tables can list paths with the cause each must
 * give. TempTree builds the files, a FIFO, a directory and a dangling link each test needs.
 */
#include "platform/ExclusiveFile.h"
#include "platform/FileError.h"

#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The cause Open raises for path, or None when it opens.
FileErrorCause openCause(const QString& path)
{
    // Open takes the encoded name for the system calls and the QString for messages; a failed Open
    // must leave the object closed.
    ExclusiveFile file;
    try {
        file.Open(QFile::encodeName(path), path);
    } catch (const CFileException& failure) {
        EXPECT_EQ(failure.path(), path);
        EXPECT_FALSE(file.isOpen());
        return failure.cause();
    }
    return FileErrorCause::None;
}

TEST(ExclusiveFileTest, ReadsSeeksAndCloses)
{
    TempTree tree;
    const QString path = tree.file("data.bin", "0123456789");
    ExclusiveFile file;
    file.Open(QFile::encodeName(path), path);
    char buffer[16] = {};
    ASSERT_EQ(file.Read(buffer, 4), 4u);
    // After four bytes have been read, a seek of -2 from the current position returns the new
    // offset 2, so the next read starts at '2'.
    EXPECT_EQ(file.SeekFromCurrent(-2), 2);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 8u);  // short only at the end
    EXPECT_EQ(QByteArray(buffer, 8), QByteArray("23456789"));
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.Close();
    EXPECT_FALSE(file.isOpen());
}

TEST(ExclusiveFileTest, RefusesWhatCannotBeReadExclusively)
{
    TempTree tree;
    const QString locked = tree.file("locked.txt", "x");
    const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    // A separate descriptor holds LOCK_EX on locked.txt, so Open must report a sharing violation
    // until that descriptor is closed.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    tree.fifo("pipe");
    tree.dir("folder");
    tree.symlink("dangling", "nowhere");

    const struct {
        const char* name;
        QString path;
        FileErrorCause cause;
    } rows[] = {
        {"missing", tree.path("missing.txt"), FileErrorCause::FileNotFound},
        {"below a file", tree.path("locked.txt/x"), FileErrorCause::BadPath},
        {"locked by another opener", locked, FileErrorCause::SharingViolation},
        {"directory", tree.path("folder"), FileErrorCause::AccessDenied},
        {"FIFO without writer, never blocks", tree.path("pipe"), FileErrorCause::AccessDenied},
        {"dangling link", tree.path("dangling"), FileErrorCause::FileNotFound},
        {"character device", QStringLiteral("/dev/null"), FileErrorCause::AccessDenied},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(openCause(row.path), row.cause);
    }
    ::close(holder);
    EXPECT_EQ(openCause(locked), FileErrorCause::None);
}

TEST(ExclusiveFileTest, UnreadableFileIsAccessDenied)
{
    TempTree tree;
    const QString path = tree.file("secret.txt", "x");
    tree.setMode("secret.txt", 0000);
    // Runs without privilege because a privileged process may read a file whatever its mode bits.
    EXPECT_TRUE(RunUnprivileged([&] { return openCause(path) == FileErrorCause::AccessDenied; }));
}

TEST(ExclusiveFileTest, KeepsOtherLockersOutWhileOpen)
{
    TempTree tree;
    const QString path = tree.file("busy.txt", "x");
    ExclusiveFile file;
    file.Open(QFile::encodeName(path), path);
    // While this object holds the file, a second Open of the same path is refused; after Close it
    // succeeds.
    EXPECT_EQ(openCause(path), FileErrorCause::SharingViolation);
    file.Close();
    EXPECT_EQ(openCause(path), FileErrorCause::None);
}

}  // namespace
