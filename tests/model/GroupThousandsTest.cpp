/*
 * Checks that GroupThousands puts a dot before every third digit counted from the right, and
 * leaves the empty string and strings of up to three digits unchanged.
 */
#include "model/GroupThousands.h"

#include <gtest/gtest.h>

TEST(GroupThousandsTest, PutsDotsBetweenGroupsOfThreeFromTheRight)
{
    // The last case is the largest unsigned 64-bit value: 20 digits, grouped with six dots.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},
        {"0", "0"},
        {"999", "999"},
        {"1000", "1.000"},
        {"123456", "123.456"},
        {"1234567", "1.234.567"},
        {"18446744073709551615", "18.446.744.073.709.551.615"},
    };
    for (const auto& [digits, grouped] : cases) {
        SCOPED_TRACE(digits.toStdString());
        EXPECT_EQ(GroupThousands(digits), grouped);
    }
}
