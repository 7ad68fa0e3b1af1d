#include "engine/SearchRequestRules.h"

#include "framework/StringTable.h"

#include <limits>

char16_t FoldAsciiUpper(QChar c)
{
    const char16_t unit = c.unicode();
    return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
}

namespace {

struct Attempt
{
    bool matched;
    qsizetype resume;  // >= 0: start a new attempt there (always past the old start)
};

constexpr Attempt NO_MATCH{false, -1};

// One attempt of the matcher on the name from position start.
template <typename Text>
Attempt matchAttempt(const Text& name, qsizetype start, const QString& pattern)
{
    const qsizetype nameEnd = name.size();
    qsizetype n = start;
    qsizetype resume = -1;
    bool star = false;
    for (const QChar patternChar : pattern) {
        const char16_t c = FoldAsciiUpper(patternChar);
        if (c == u'*') {
            star = true;
        } else if (c == u'?') {
            if (n == nameEnd)
                return NO_MATCH;
            ++n;
        } else if (star) {
            star = false;
            do {
                if (n == nameEnd)
                    return NO_MATCH;
            } while (FoldAsciiUpper(name[n++]) != c);
            if (resume < 0)
                resume = n;
        } else {
            if (n == nameEnd)
                return NO_MATCH;
            if (FoldAsciiUpper(name[n]) == c)
                ++n;
            else
                return {false, resume};
        }
    }
    // No retry once the pattern is used up: "*ab" does not match "abab".
    return {star || n == nameEnd, -1};
}

template <typename Text>
bool matchWildcard(const Text& name, const QString& pattern)
{
    if (pattern.isEmpty())
        return name.isEmpty();
    qsizetype start = 0;
    for (;;) {
        const Attempt attempt = matchAttempt(name, start, pattern);
        if (attempt.resume < 0)
            return attempt.matched;
        start = attempt.resume;
    }
}

// Reads a signed decimal number like strtoll: leading white space, a sign,
// ASCII digits up to the first other character; saturates at the limits.
std::int64_t readSignedDecimal(const QString& text)
{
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
        if (negative)
            value = value < (min + digit) / 10 ? min : value * 10 - digit;
        else
            value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    return value;
}

} // namespace

bool GetToken(QString& out, const QString& text, int n, QChar separator)
{
    out.clear();
    if (n < 1)
        return false;
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return false;
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    out = text.mid(start, end < 0 ? -1 : end - start);
    return true;
}

QStringList SplitList(const QString& text)
{
    // The same fields as GetToken for n = 1, 2, ..., in one pass.
    QStringList items;
    for (const QStringView field : QStringView(text).split(u',')) {
        const QStringView item = field.trimmed();
        if (!item.isEmpty())
            items.append(item.toString());
    }
    return items;
}

bool MatchWildcard(const QString& name, const QString& pattern)
{
    return matchWildcard(name, pattern);
}

bool MatchWildcard(QLatin1String name, const QString& pattern)
{
    return matchWildcard(name, pattern);
}

QString NormaliseDirectory(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'/')
        --end;
    // A text of slashes only is the root, which must stay searchable.
    if (end == 0 && !text.isEmpty())
        return QStringLiteral("/");
    return text.left(end);
}

bool SizeTextToBytes(const QString& text, int unitIndex, std::int64_t& value, int& messageId)
{
    messageId = 0;
    if (text.isEmpty()) {
        value = -1;
        return true;
    }
    value = readSignedDecimal(text);
    if (value < 0) {
        messageId = IDS_SIZE_NEGATIVE;
        return false;
    }
    if (unitIndex == -1) {
        messageId = IDS_SIZE_UNIT;
        return false;
    }
    const std::int64_t factor = unitIndex == 1 ? 1024 : unitIndex == 2 ? 1048576 : 1;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Beyond the 64-bit range the bound saturates rather than wrapping.
    value = value > max / factor ? max : value * factor;
    return true;
}
