/*
 * Tests the encoding of bytes as pairs of capital letters A to P, one letter per nibble with the
 * low nibble first, and checks that decoding rejects malformed text as a whole.
 */
#include "framework/LetterPairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LetterPairsTest, LowNibbleComesFirst)
{
    // Byte 0x1f gives P for its low nibble 15 and B for its high nibble 1.
    EXPECT_EQ(EncodeLetterPairs(QByteArray::fromHex("1f5c00ff")), QStringLiteral("PBMFAAPP"));
    EXPECT_EQ(EncodeLetterPairs(QByteArray()), QString());
}

TEST(LetterPairsTest, DecodesOrRejectsAsAWhole)
{
    struct Row
    {
        std::string name;
        QString text;
        std::optional<QByteArray> expected;
    };
    const std::vector<Row> rows = {
        {"empty", "", QByteArray()},
        {"pairs", "PBMFAAPP", QByteArray::fromHex("1f5c00ff")},
        {"odd length", "PBM", std::nullopt},
        {"letter after P", "QA", std::nullopt},
        {"lower case", "pb", std::nullopt},
        {"digit", "A1", std::nullopt},
        {"umlaut", QString::fromUtf8("AÄ"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An odd length or any letter outside A to P yields nullopt, never a partial array.
        EXPECT_EQ(DecodeLetterPairs(row.text), row.expected);
    }
}

} // namespace
