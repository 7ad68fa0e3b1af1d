/*
 * Tests the process-wide settings file chosen by SetProfileFile. Reads fall back to the given
 * default when no file is set or readable, and each write re-reads the file so keys added
 * elsewhere survive. Binary values are stored as letter pairs and read as empty when malformed. A
 * file that cannot be read, or that is no regular file, is never replaced.
 */
#include "framework/CIniFile.h"
#include "framework/Profile.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProfileTest : public ::testing::Test
{
protected:
    // The profile path is global, so it is cleared after each test to keep one test's file out of
    // the next.
    ~ProfileTest() override { SetProfileFile(QString()); }

    TempTree tree;
};

TEST_F(ProfileTest, WithoutAFileReadsFallBackAndWritesNothing)
{
    SetProfileFile(QString());
    // With no file set, a write reports false and a read returns the supplied default.
    EXPECT_FALSE(WriteProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(GetProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(ProfileTest, WritesKeepKeysThatAnotherInstanceAdded)
{
    const QString path = tree.path("varemo.ini");
    SetProfileFile(path);
    ASSERT_TRUE(WriteProfileBinary(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren"), QByteArray("\x1f", 1)));
    // The single byte 0x1f is stored as the letter pair PB.
    EXPECT_EQ(contents(path), QByteArray("[Dialoge]\nDlgSortieren=PB\n"));

    // The file is rewritten behind the profile's back with a new section; the next write must keep
    // that section, so writes merge into the file's current content.
    tree.file("varemo.ini", "[Dialoge]\nDlgSortieren=PB\n[Programme]\nEditor=kate %s\n");
    ASSERT_TRUE(WriteProfileString(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren"), QStringLiteral("AB")));
    EXPECT_EQ(GetProfileString(QStringLiteral("Programme"), QStringLiteral("Editor")), QStringLiteral("kate %s"));
    // The string "AB" read as binary gives 0x10: A is the low nibble 0 and B the high nibble 1.
    EXPECT_EQ(GetProfileBinary(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren")), QByteArray("\x10", 1));
}

TEST_F(ProfileTest, MalformedBinaryReadsAsEmpty)
{
    tree.file("varemo.ini", "[Dialoge]\nOdd=ABC\nLetters=AZ\n");
    SetProfileFile(tree.path("varemo.ini"));
    // An odd length, a letter past P and a missing key all give an empty array.
    EXPECT_TRUE(GetProfileBinary(QStringLiteral("Dialoge"), QStringLiteral("Odd")).isEmpty());
    EXPECT_TRUE(GetProfileBinary(QStringLiteral("Dialoge"), QStringLiteral("Letters")).isEmpty());
    EXPECT_TRUE(GetProfileBinary(QStringLiteral("Dialoge"), QStringLiteral("Missing")).isEmpty());
}

// A settings file we cannot read must not be replaced by one holding only
// the new key.
TEST_F(ProfileTest, UnreadableFileIsNeverOverwritten)
{
    const QString path = tree.file("varemo.ini", "[Keep]\nk=v\n");
    tree.setMode("varemo.ini", 0200);
    // The directory is open to all, so only the guard can stop the write.
    ::chmod(QFile::encodeName(tree.root()).constData(), 0777);
    // With mode 0200 the callback passed to RunUnprivileged cannot read the file, so the write
    // must report failure rather than replace the file with one holding only S/k.
    const bool refused = RunUnprivileged([&] {
        SetProfileFile(path);
        return !WriteProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(contents(path), QByteArray("[Keep]\nk=v\n"));
}

// A FIFO in the settings file's place neither blocks the start nor is
// replaced by a regular file.
TEST_F(ProfileTest, FifoStartsWithDefaultsAndStays)
{
    tree.fifo("varemo.ini");
    const QString path = tree.path("varemo.ini");
    SetProfileFile(path);
    // Reading must not block on a FIFO that has no writer; it yields the default, and the write
    // fails with the FIFO left in place.
    EXPECT_EQ(GetProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_FALSE(WriteProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
