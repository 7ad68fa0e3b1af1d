/*
 * Pins how SizeTextToBytes turns typed size text and a unit choice into a 64-bit byte count, and
 * which message it gives when it refuses. Text is read like strtoll, leading blanks and a sign
 * first, stopping at the first unit that is not an ASCII digit. The result is then scaled by the
 * unit, and a count that does not fit, before or after scaling, is refused with
 * IDS_SIZE_TOO_LARGE. Refusals keep an order: negative first, then a missing unit, then too large.
 */
#include "engine/SizeTextToBytes.h"
#include "framework/StringTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::int64_t INT64_MAXIMUM = std::numeric_limits<std::int64_t>::max();

TEST(SizeTextToBytesTest, ReadsLikeStrtoll)
{
    struct Row
    {
        const char* name;
        QString text;
        int unit;
        bool ok;
        std::int64_t value;
        int messageId;
    };
    // A refused oversize bound leaves the value as read before scaling. 9007199254740992 is 2^53,
    // and times 1024 it is 2^63, one past the largest value, while 2^53 - 1 gives 2^63 - 1024 and
    // passes. An exact 9223372036854775807 in bytes passes, but one more is refused with the same
    // clamped value, so the refusal cannot rest on the value alone.
    const std::vector<Row> rows = {
        {"empty text, unit not looked at", "", -1, true, -1, 0},
        {"plain bytes", "1234567", 0, true, 1234567, 0},
        {"trailing letters", "12abc", 0, true, 12, 0},
        {"no digits", "abc", 0, true, 0, 0},
        {"blanks only", "   ", 0, true, 0, 0},
        {"leading blank", " 5", 0, true, 5, 0},
        {"leading tab and plus", "\t+7", 0, true, 7, 0},
        {"sign without digits", "-", 0, true, 0, 0},
        {"minus zero", "-0", 0, true, 0, 0},
        {"blank after the sign stops reading", "- 5", 0, true, 0, 0},
        {"kilobytes", "2", 1, true, 2048, 0},
        {"megabytes", "3", 2, true, 3145728, 0},
        {"unknown unit leaves the value", "9", 7, true, 9, 0},
        {"zero", "0", 0, true, 0, 0},
        {"negative", "-5", 0, false, -5, IDS_SIZE_NEGATIVE},
        {"negative checked before the unit", "-5", -1, false, -5, IDS_SIZE_NEGATIVE},
        {"no unit selected", "5", -1, false, 5, IDS_SIZE_UNIT},
        {"blanks with no unit", " ", -1, false, 0, IDS_SIZE_UNIT},
        {"largest value", "9223372036854775807", 0, true, INT64_MAXIMUM, 0},
        {"beyond the largest value", "99999999999999999999999", 0, false, INT64_MAXIMUM, IDS_SIZE_TOO_LARGE},
        {"one beyond the largest value", "9223372036854775808", 0, false, INT64_MAXIMUM, IDS_SIZE_TOO_LARGE},
        {"below the smallest value", "-99999999999999999999999", 0, false,
         std::numeric_limits<std::int64_t>::min(), IDS_SIZE_NEGATIVE},
        {"smallest value", "-9223372036854775808", 0, false,
         std::numeric_limits<std::int64_t>::min(), IDS_SIZE_NEGATIVE},
        // A bound that does not fit 64-bit bytes is refused, never cut to the largest value.
        {"kilobytes overflow", "9223372036854775807", 1, false, INT64_MAXIMUM, IDS_SIZE_TOO_LARGE},
        {"kilobytes just in range", "9007199254740991", 1, true, 9007199254740991LL * 1024, 0},
        {"kilobytes just out of range", "9007199254740992", 1, false, 9007199254740992LL, IDS_SIZE_TOO_LARGE},
        {"megabytes just in range", "8796093022207", 2, true, 8796093022207LL * 1048576, 0},
        {"megabytes just out of range", "8796093022208", 2, false, 8796093022208LL, IDS_SIZE_TOO_LARGE},
        {"2^64 bytes in megabytes", "17592186044416", 2, false, 17592186044416LL, IDS_SIZE_TOO_LARGE},
        {"too large with no unit: the unit first", "99999999999999999999", -1, false, INT64_MAXIMUM, IDS_SIZE_UNIT},
        {"non-ASCII digits stop reading", "1\u0663", 0, true, 1, 0},
        {"full-width digits are no digits", "\uff15", 0, true, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both outputs start at values no row expects, so every row proves value and messageId are
        // written.
        std::int64_t value = 42;
        int messageId = -7;
        EXPECT_EQ(SizeTextToBytes(row.text, row.unit, value, messageId), row.ok);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(messageId, row.messageId);
    }
}

TEST(SizeTextToBytesTest, SurvivesGarbage)
{
    QString garbage;
    for (int i = 0; i < 70000; ++i)
        garbage.append(QChar(char16_t((i * 7919) % 0xFFFF)));
    const std::vector<QString> texts = {garbage, QString(100000, u'9'), QString(100000, u' ') + u'1',
                                        QString(QChar(0xD83D)), QStringLiteral("\U0001F600")};
    for (const QString& text : texts) {
        for (int unit : {-1, 0, 1, 2, 3, -2}) {
            std::int64_t value = 0;
            int messageId = 0;
            // Every unit choice, valid or not, must still give one of the allowed outcomes below.
            const bool ok = SizeTextToBytes(text, unit, value, messageId);
            EXPECT_EQ(ok, messageId == 0);
            // Failure must name one of the three size messages; success must give a count of at
            // least zero.
            EXPECT_TRUE(ok ? value >= 0
                           : messageId == IDS_SIZE_NEGATIVE || messageId == IDS_SIZE_UNIT
                                 || messageId == IDS_SIZE_TOO_LARGE);
        }
    }
}

}  // namespace
