/*
 * Checks CChecksummer, which computes a file's MD5 digest, as 16 bytes and as hex text, for the
 * size the directory walk found. FileChecksum reads one file in reads of at most the chunk limit
 * and succeeds only when exactly the walk's size was read. FileChecksums runs many ChecksumJobs
 * side by side and marks each one done or failed. A cancel check is asked between reads and stops
 * without a failure. Failures are worded by RunErrorText in the checksum stage, so the
 * expectations are German error-row texts.
 */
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

// The reference digest of the whole data in one update, compared against the chunked reads.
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
    // Digest, text and failure start with values the call must overwrite. On failure the digest
    // comes back all zero and the text empty; on success the EIO failure is cleared.
    out.digest.fill(0xaa);
    out.text = "stale";
    ReadFailure failure = ReadFailure::fromErrno(EIO);
    out.ok = checksummer.FileChecksum(path, QFile::encodeName(path), size, out.digest, out.text, &failure);
    // Only a failed ReadFailure becomes an error text; otherwise error stays empty.
    if (failure.isFailed())
        out.error = RunErrorText({path, {}, RunError::Stage::Checksum, failure});
    return out;
}

// Used by the cancel check to grow a file while it is being read.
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
        // With 100 bytes, limit 7 gives fourteen reads of 7 and a last read of 2; limit 10 gives
        // ten full reads and then an empty one.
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
        // The text is the lowercase hex of the 16 digest bytes.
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
        // The file has 100 bytes: walk sizes of 30, 1 and 50 mean it grew, 500 means it shrank,
        // and every case fails as a short read.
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
        // No digest bytes survive a failure.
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
        // Each ask appends four bytes, yet the digest is that of the first 100.
        append(path, "more");
        return false;
    });
    const Checksum grown = checksum(checksummer, path, 100);
    EXPECT_TRUE(grown.ok);
    EXPECT_EQ(grown.text, md5Hex(data));
    EXPECT_EQ(pieces, 10);  // between the ten pieces and before the final empty read

    const QString big = tree.file("big.bin", QByteArray(100, 'b'));
    pieces = 0;
    // The third ask cancels: there is no digest and no error text.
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
    // A size of 0 succeeds even for a missing file, with a zero digest and an empty text.
    const Checksum out = checksum(checksummer, tree.path("missing"), 0);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.digest, (std::array<unsigned char, 16>{}));
    EXPECT_TRUE(out.text.isEmpty());
}

TEST(CChecksummerTest, UnreadableFilesFail)
{
    TempTree tree;
    const QString locked = tree.file("locked.bin", "abc");
    // A second descriptor holds an exclusive flock, which the checksummer reports as a sharing
    // violation.
    const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    tree.dir("folder");
    tree.fifo("pipe");
    tree.file("target.bin", "abc");
    // Symbolic links are not followed, whether they point to a file or to a device; they give a
    // bad-path text.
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
    // Once the lock is released, the same file is digested.
    EXPECT_EQ(checksum(checksummer, locked, 3).text, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    const QString secret = tree.file("secret.bin", "abc");
    tree.setMode("secret.bin", 0000);
    // Mode 0000 is tried in an unprivileged process, since a privileged one could still read the
    // file.
    EXPECT_TRUE(RunUnprivileged([&] { return !checksum(checksummer, secret, 3).ok; }));
}

}  // namespace

namespace {

// Builds a job whose native path comes from QFile::encodeName.
ChecksumJob job(const QString& path, std::uint64_t size)
{
    ChecksumJob job;
    job.path = path;
    job.nativePath = QFile::encodeName(path);
    job.size = size;
    return job;
}

}  // namespace

// Files side by side in the lanes come out as each alone would: sizes
// around a block, ones that end early or fail among them, in large and in
// tiny pieces.
TEST(CChecksummerTest, SeveralFilesSideBySideAsEachAlone)
{
    TempTree tree;
    std::vector<ChecksumJob> jobs;
    std::vector<QString> expected;
    int n = 0;
    // Sizes sit around the 64-byte MD5 block and well above it, and each file's bytes depend on
    // its index n, so no two files share content.
    for (int size : {300000, 0, 1, 63, 64, 65, 127, 128, 1000, 70000, 4096, 200001}) {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7 + n);
        jobs.push_back(job(tree.file(QString("f%1").arg(n++), data), static_cast<std::uint64_t>(size)));
        // An empty file ends done with an empty text.
        expected.push_back(size == 0 ? QString() : md5Hex(data));
    }
    // A missing file fails as Kind::File; a 100-byte file walked as 5000 bytes fails as a short
    // read.
    jobs.push_back(job(tree.path("missing"), 10));
    expected.push_back(QString());
    jobs.push_back(job(tree.file("shrunk", QByteArray(100, 's')), 5000));
    expected.push_back(QString());
    // Three chunk limits, down to 7 bytes, so every file is also read in many small pieces.
    for (std::size_t chunkLimit : {CHUNK_LIMIT, std::size_t {100}, std::size_t {7}}) {
        SCOPED_TRACE(chunkLimit);
        CChecksummer checksummer(chunkLimit);
        checksummer.FileChecksums(jobs);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            SCOPED_TRACE(jobs[i].path.toStdString());
            EXPECT_EQ(jobs[i].text, expected[i]);
            // Every job but the last two ends done.
            EXPECT_EQ(jobs[i].done, i < jobs.size() - 2);
        }
        EXPECT_EQ(jobs[jobs.size() - 2].failure.kind, ReadFailure::Kind::File);
        EXPECT_EQ(jobs.back().failure.kind, ReadFailure::Kind::ShortRead);
    }
}

// A cancel leaves every job not yet done undone, none of them failed.
TEST(CChecksummerTest, CancelStopsEveryLane)
{
    TempTree tree;
    std::vector<ChecksumJob> jobs;
    for (int i = 0; i < 12; ++i)
        jobs.push_back(job(tree.file(QString("f%1").arg(i), QByteArray(5000, 'c')), 5000));
    CChecksummer checksummer(100);
    int pieces = 0;
    // Each file needs 5000 / 100 = 50 reads, so stopping at the 40th ask, with asks between reads,
    // leaves no file finished.
    checksummer.setCancelCheck([&] { return ++pieces == 40; });
    checksummer.FileChecksums(jobs);
    for (const ChecksumJob& each : jobs) {
        EXPECT_FALSE(each.done);
        // Jobs left undone are not marked failed.
        EXPECT_FALSE(each.failure.isFailed());
    }
}
