#include "engine/MatchWildcard.h"

#include "platform/AsciiCase.h"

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

}  // namespace

bool MatchWildcard(const QString& name, const QString& pattern)
{
    return matchWildcard(name, pattern);
}

bool MatchWildcard(QLatin1String name, const QString& pattern)
{
    return matchWildcard(name, pattern);
}
