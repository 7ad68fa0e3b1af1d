/*
 * Tests DigestCheck, a callable built from the size the search recorded, the hex MD5 digest of a
 * duplicate group and an optional stop check. Applied to an open descriptor, it returns 0 when the
 * file still holds exactly those bytes, CONTENT_DIFFERS when it does not, and ECANCELED when asked
 * to stop. Each case writes a fresh file in its own TempTree, opens it read-only and compares the
 * verdict.
 */
#include "engine/DigestCheck.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

TEST(DigestCheckTest, TheBytesMustBeThoseOfTheGroup)
{
    // 3 << 20 is 3145728 bytes, plus the four of "ende", giving 3145732 bytes read in several
    // pieces.
    const QByteArray large = QByteArray(3 << 20, 'q') + "ende";  // more than one piece
    const struct
    {
        const char* name;
        QByteArray content;  // of the file now
        std::uint64_t size;  // as the search saw it
        QString digest;  // of the group
        // The verdict is 0 or CONTENT_DIFFERS. The "grown" row shows that bytes past the recorded
        // size count against the file. The capitals row shows the digest compares
        // case-insensitively. An empty digest with size 0 passes only while the file stays empty.
        int verdict;
    } cases[] = {
        {"same bytes", "gleich\n", 7, md5Of("gleich\n"), 0},
        {"same bytes, digest in capitals", "gleich\n", 7, md5Of("gleich\n").toUpper(), 0},
        {"other bytes of the same length", "anders\n", 7, md5Of("gleich\n"), CONTENT_DIFFERS},
        {"grown", "gleich\nmehr", 7, md5Of("gleich\n"), CONTENT_DIFFERS},
        {"over several pieces", large, static_cast<std::uint64_t>(large.size()), md5Of(large), 0},
        {"empty, as seen", "", 0, QString(), 0},
        {"size 0 that yields data", "daten", 0, QString(), CONTENT_DIFFERS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        const QByteArray path = tree.rawFile("f", c.content);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(DigestCheck(c.size, c.digest)(fd), c.verdict);
        ::close(fd);
    }
}

TEST(DigestCheckTest, StopsBetweenPiecesWhenAsked)
{
    TempTree tree;
    const QByteArray content(5 << 20, 'x');
    const QByteArray path = tree.rawFile("f", content);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    int asked = 0;
    // The stop check returns true on its third call. The count staying at exactly 3 shows it is
    // not asked again after it says stop.
    EXPECT_EQ(DigestCheck(content.size(), md5Of(content), [&asked] { return ++asked == 3; })(fd), ECANCELED);
    EXPECT_EQ(asked, 3);
    ::close(fd);
}

}  // namespace
