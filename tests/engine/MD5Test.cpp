/*
 * Checks MD5 against known hex digests. It also checks that splitting the input across Update
 * calls gives the same digest, and that a digest exists only after Finalize and stays fixed
 * afterwards.
 */
#include "engine/MD5.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// Hashes the whole buffer in one Update call and returns the lowercase hex digest.
QString digestOf(const QByteArray& data)
{
    MD5 md5;
    md5.Update(data.constData(), static_cast<std::size_t>(data.size()));
    md5.Finalize();
    return md5.GetHexDigest();
}

// The rows cover empty input, short strings, and a million 'a' bytes that fill many 64-byte
// blocks.
TEST(MD5Test, Rfc1321Vectors)
{
    const struct {
        QByteArray input;
        const char* digest;
    } rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {QByteArray(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& row : rows) {
        // Only the first 80 bytes go into the trace, so the million-byte row stays readable.
        SCOPED_TRACE(row.input.left(80).toStdString());
        EXPECT_EQ(digestOf(row.input), QString::fromLatin1(row.digest));
    }
}

TEST(MD5Test, PiecesGiveTheSameDigestAsOneUpdate)
{
    // 300 bytes make four whole 64-byte blocks plus 44 bytes. Each value i*7+3 is cut down to a
    // char.
    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>(i * 7 + 3);
    const QString whole = digestOf(data);
    // Every split point, so that pieces end inside, at and across block borders.
    for (int split = 0; split <= data.size(); ++split) {
        SCOPED_TRACE(split);
        MD5 md5;
        md5.Update(data.constData(), static_cast<std::size_t>(split));
        // The second piece gets the rest, so splits 0 and 300 also test an empty Update.
        md5.Update(data.constData() + split, static_cast<std::size_t>(data.size() - split));
        md5.Finalize();
        ASSERT_EQ(md5.GetHexDigest(), whole);
    }
}

// Before Finalize the hex digest is empty and the raw digest is a default-initialised array. After
// Finalize, a further Update and a second Finalize leave the digest of "abc" unchanged.
TEST(MD5Test, DigestOnlyAfterFinalizeAndThenFixed)
{
    MD5 md5;
    md5.Update("abc", 3);
    EXPECT_FALSE(md5.isFinalized());
    EXPECT_TRUE(md5.GetHexDigest().isEmpty());
    EXPECT_EQ(md5.GetRawDigest(), (std::array<unsigned char, 16>{}));
    md5.Finalize();
    md5.Update("more", 4);
    md5.Finalize();
    EXPECT_EQ(md5.GetHexDigest(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    const std::array<unsigned char, 16> raw = md5.GetRawDigest();
    // The raw bytes agree with the hex form: 0x90 first, 0x72 last.
    EXPECT_EQ(raw[0], 0x90);
    EXPECT_EQ(raw[15], 0x72);
}

}  // namespace
