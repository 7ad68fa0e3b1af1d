#include "engine/CChecksummer.h"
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

struct Checksum {
    bool ok = false;
    std::array<unsigned char, 16> digest{};
    QString text;
};

Checksum checksum(CChecksummer& checksummer, const QString& path, std::uint64_t size)
{
    Checksum out;
    out.digest.fill(0xaa);
    out.text = "stale";
    out.ok = checksummer.FileChecksum(path, QFile::encodeName(path), size, out.digest, out.text);
    return out;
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
        std::uint64_t walkSize;
    } rows[] = {
        {"one read", CHUNK_LIMIT, 100},
        {"chunks with a short last one", 7, 100},
        {"whole chunks, then an empty read", 10, 100},
        {"grown since the walk: read to the end", CHUNK_LIMIT, 30},
        {"grown, chunk of the old size", CHUNK_LIMIT, 1},
        {"shrunk since the walk", CHUNK_LIMIT, 500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CChecksummer checksummer(row.chunkLimit);
        const Checksum out = checksum(checksummer, path, row.walkSize);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.text, md5Hex(data));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.digest.data()), 16).toHex(), out.text.toLatin1());
    }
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
    const struct {
        const char* name;
        QString path;
    } rows[] = {
        {"missing", tree.path("missing")},
        {"locked by another opener", locked},
        {"directory", tree.path("folder")},
        {"FIFO, never blocks", tree.path("pipe")},
    };
    CChecksummer checksummer;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Checksum out = checksum(checksummer, row.path, 3);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.text.isEmpty());
        EXPECT_EQ(out.digest, (std::array<unsigned char, 16>{}));
    }
    ::close(holder);
    EXPECT_EQ(checksum(checksummer, locked, 3).text, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    const QString secret = tree.file("secret.bin", "abc");
    tree.setMode("secret.bin", 0000);
    EXPECT_TRUE(RunUnprivileged([&] { return !checksum(checksummer, secret, 3).ok; }));
}

}  // namespace
