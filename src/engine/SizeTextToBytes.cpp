#include "engine/SizeTextToBytes.h"

#include "framework/StringIds.h"

#include <limits>

namespace {

// Reads a signed decimal number like strtoll: leading white space, a sign,
// ASCII digits up to the first other character; saturates at the limits and
// then says so through overflow.
std::int64_t readSignedDecimal(const QString& text, bool& overflow)
{
    overflow = false;
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;  // accumulated with its sign, so INT64_MIN is reachable
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative ? value < (min + digit) / 10 : value > (max - digit) / 10)
            overflow = true;
        if (overflow)
            value = negative ? min : max;
        else
            value = negative ? value * 10 - digit : value * 10 + digit;
    }
    return value;
}

}  // namespace

bool SizeTextToBytes(const QString& text, int unitIndex, std::int64_t& value, int& messageId)
{
    messageId = 0;
    if (text.isEmpty()) {
        value = -1;
        return true;
    }
    bool overflow = false;
    value = readSignedDecimal(text, overflow);
    if (value < 0) {
        messageId = IDS_SIZE_NEGATIVE;
        return false;
    }
    if (unitIndex == -1) {
        messageId = IDS_SIZE_UNIT;
        return false;
    }
    const std::int64_t factor = unitIndex == 1 ? 1024 : unitIndex == 2 ? 1048576 : 1;
    // A bound cut to the largest value would silently match nothing.
    if (overflow || value > std::numeric_limits<std::int64_t>::max() / factor) {
        messageId = IDS_SIZE_TOO_LARGE;
        return false;
    }
    value *= factor;
    return true;
}
