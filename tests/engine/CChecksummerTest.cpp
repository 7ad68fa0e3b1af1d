#include "engine/CChecksummer.h"
#include "document/RunTexts.h"
#include "engine/MD5.h"

#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString md5Hex(const QByteArray& data)
{
    MD5 md5;
    md5.Update(data.constData(), static_cast<std::size_t>(data.size()));
    md5.Finalize();
    return md5.GetHexDigest();
}

const QString CHECKSUM_FAILED = QString::fromUtf8("Fehler bei der Bildung der Prüfsumme: ");

struct Checksum {
    bool ok = false;
    std::array<unsigned char, 16> digest{};
    QString text;
    QString error;  // the error row's text; empty for no failure
};

Checksum checksum(CChecksummer& checksummer, const QString& path, std::uint64_t size)
{
    Checksum out;
    out.digest.fill(0xaa);
    out.text = "stale";
    ReadFailure failure = ReadFailure::fromErrno(EIO);
    out.ok = checksummer.FileChecksum(path, QFile::encodeName(path), size, out.digest, out.text, &failure);
    if (failure.isFailed())
        out.error = RunErrorText({path, {}, RunError::Stage::Checksum, failure});
    return out;
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

TEST(CChecksummerTest, DigestsThePresentContentInChunks)
{
    TempTree tree;
    QByteArray data;
    for (int i = 0; i < 100; ++i)
        data += static_cast<char>(i);
    const QString path = tree.file("data.bin", data);
    const struct {
        const char* name;
        std::size_t chunkLimit;
    } rows[] = {
        {"one read", CHUNK_LIMIT},
        {"chunks with a short last one", 7},
        {"whole chunks, then an empty read", 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CChecksummer checksummer(row.chunkLimit);
        const Checksum out = checksum(checksummer, path, 100);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.text, md5Hex(data));
        EXPECT_EQ(out.error, QString());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.digest.data()), 16).toHex(), out.text.toLatin1());
    }
}

// A digest stands for exactly the walk's size: a file that changed length
// since the walk has none, whatever was read.
TEST(CChecksummerTest, LengthOtherThanTheWalksFails)
{
    TempTree tree;
    const QString path = tree.file("data.bin", QByteArray(100, 'd'));
    const struct {
        const char* name;
        std::size_t chunkLimit;
        std::uint64_t walkSize;
    } rows[] = {
        {"grown since the walk", CHUNK_LIMIT, 30},
        {"grown, chunk of the old size", CHUNK_LIMIT, 1},
        {"grown, in chunks", 7, 50},
        {"shrunk since the walk", CHUNK_LIMIT, 500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CChecksummer checksummer(row.chunkLimit);
        const Checksum out = checksum(checksummer, path, row.walkSize);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.text, QString());
        EXPECT_EQ(out.error, CHECKSUM_FAILED + "Lesefehler");
        EXPECT_EQ(out.digest, (std::array<unsigned char, 16>{}));
    }
}

// A log that is written while it is digested ends at the size it had when
// opened; a cancel stops between two pieces without a failure.
TEST(CChecksummerTest, ReadEndsAtTheSizeSeenAtOpenAndStopsOnCancel)
{
    TempTree tree;
    const QByteArray data(100, 'g');
    const QString path = tree.file("log.txt", data);
    CChecksummer checksummer(10);
    int pieces = 0;
    checksummer.setCancelCheck([&] {
        ++pieces;
        append(path, "more");
        return false;
    });
    const Checksum grown = checksum(checksummer, path, 100);
    EXPECT_TRUE(grown.ok);
    EXPECT_EQ(grown.text, md5Hex(data));
    EXPECT_EQ(pieces, 10);  // between the ten pieces and before the final empty read

    const QString big = tree.file("big.bin", QByteArray(100, 'b'));
    pieces = 0;
    checksummer.setCancelCheck([&] { return ++pieces == 3; });
    const Checksum cancelled = checksum(checksummer, big, 100);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error, QString());
    EXPECT_EQ(pieces, 3);
}

TEST(CChecksummerTest, EmptySizeIsNeverOpened)
{
    TempTree tree;
    CChecksummer checksummer;
    const Checksum out = checksum(checksummer, tree.path("missing"), 0);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.digest, (std::array<unsigned char, 16>{}));
    EXPECT_TRUE(out.text.isEmpty());
}

TEST(CChecksummerTest, UnreadableFilesFail)
{
    TempTree tree;
    const QString locked = tree.file("locked.bin", "abc");
    const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    tree.dir("folder");
    tree.fifo("pipe");
    tree.file("target.bin", "abc");
    tree.symlink("link.bin", "target.bin");
    tree.symlink("zero.bin", "/dev/zero");
    const struct {
        const char* name;
        QString path;
        QString reason;
    } rows[] = {
        {"missing", tree.path("missing"), tree.path("missing") + " wurde nicht gefunden."},
        {"locked by a writer", locked, "Freigabeverletzung beim Zugriff auf " + locked + "."},
        {"directory", tree.path("folder"), "Zugriff auf " + tree.path("folder") + " wurde verweigert."},
        {"FIFO, never blocks", tree.path("pipe"), "Zugriff auf " + tree.path("pipe") + " wurde verweigert."},
        {"link to a file", tree.path("link.bin"), tree.path("link.bin") + " enthält eine falsche Pfadangabe."},
        {"link to a device", tree.path("zero.bin"), tree.path("zero.bin") + " enthält eine falsche Pfadangabe."},
    };
    CChecksummer checksummer;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Checksum out = checksum(checksummer, row.path, 3);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.text.isEmpty());
        EXPECT_EQ(out.error, CHECKSUM_FAILED + row.reason);
        EXPECT_EQ(out.digest, (std::array<unsigned char, 16>{}));
    }
    ::close(holder);
    EXPECT_EQ(checksum(checksummer, locked, 3).text, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    const QString secret = tree.file("secret.bin", "abc");
    tree.setMode("secret.bin", 0000);
    EXPECT_TRUE(RunUnprivileged([&] { return !checksum(checksummer, secret, 3).ok; }));
}

}  // namespace
