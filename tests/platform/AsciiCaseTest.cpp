/*
 * Checks FoldAsciiUpper and FoldAsciiLower on char16_t, QChar and unsigned char units: only A–Z
 * and a–z change case, and every other unit maps to itself.
 */
#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

namespace {

// The neighbours of both letter ranges, letters beyond ASCII and units whose
// low byte is a letter must keep their value.
TEST(AsciiCaseTest, OnlyAsciiLettersFold)
{
    struct Row
    {
        char16_t unit, upper, lower;
    };
    // '@' and '[' border 'A'–'Z', and '`' and '{' border 'a'–'z'. U+0161, U+0141 and U+FF41 have a
    // letter as their low byte, so a fold that looked only at the low byte would change them.
    const Row rows[] = {
        {u'a', u'A', u'a'}, {u'z', u'Z', u'z'}, {u'A', u'A', u'a'}, {u'Z', u'Z', u'z'},
        {u'@', u'@', u'@'}, {u'[', u'[', u'['}, {u'`', u'`', u'`'}, {u'{', u'{', u'{'},
        {u'_', u'_', u'_'}, {u'0', u'0', u'0'}, {u'\u00e4', u'\u00e4', u'\u00e4'}, {u'\u00c4', u'\u00c4', u'\u00c4'},
        {u'\u0161', u'\u0161', u'\u0161'}, {u'\u0141', u'\u0141', u'\u0141'}, {u'\uff41', u'\uff41', u'\uff41'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.unit));
        EXPECT_EQ(FoldAsciiUpper(row.unit), row.upper);
        EXPECT_EQ(FoldAsciiLower(row.unit), row.lower);
        EXPECT_EQ(FoldAsciiUpper(QChar(row.unit)), row.upper);
        // Byte overloads are tested only for units below 0x100, where ä and Ä as single bytes must
        // stay unchanged too.
        if (row.unit < 0x100) {
            const auto byte = static_cast<unsigned char>(row.unit);
            EXPECT_EQ(FoldAsciiUpper(byte), static_cast<unsigned char>(row.upper));
            EXPECT_EQ(FoldAsciiLower(byte), static_cast<unsigned char>(row.lower));
        }
    }
}

}  // namespace
