/*
 * Checks that ToAnsi and FromAnsi convert between QString and UTF-8 bytes in both directions, for
 * characters outside the BMP and for empty input too, and that bad input turns into replacement
 * characters instead of being dropped.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CodePageTest, EightBitTextIsUtf8)
{
    struct Row
    {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    const std::vector<Row> rows = {
        {"ASCII", QStringLiteral("Lesefehler"), QByteArray("Lesefehler")},
        {"umlauts", QStringLiteral("Größe"), QByteArray("Gr\xc3\xb6\xc3\x9f" "e")},
        {"outside the BMP", QStringLiteral("\U0001F600"), QByteArray("\xf0\x9f\x98\x80")},
        {"empty", QString(), QByteArray()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToAnsi(row.text), row.bytes);
        EXPECT_EQ(FromAnsi(row.bytes), row.text);
    }
}

TEST(CodePageTest, UnmappableInputBecomesReplacementCharacters)
{
    // A byte that starts no valid UTF-8 sequence decodes to U+FFFD, and the letters on each side
    // survive.
    EXPECT_EQ(FromAnsi(QByteArray("a\xff" "b")), QStringLiteral("a\uFFFDb"));
    // A lone surrogate has no UTF-8 form; it must not vanish silently.
    const QByteArray bytes = ToAnsi(QString(QChar(0xD800)) + u'x');
    EXPECT_TRUE(bytes.endsWith('x'));
    EXPECT_GT(bytes.size(), 1);
}

} // namespace
