/*
 * Checks MatchWildcard(name, pattern) on whole names. * takes any run of UTF-16 units and ? takes
 * exactly one, a to z ignore case and other letters must match exactly. The second case checks
 * very long and odd input.
 */
#include "engine/MatchWildcard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MatchWildcardTest, FollowsTheResumeRule)
{
    struct Row
    {
        QString pattern;
        QString name;
        bool match;
    };
    // The rows expect this rule: a mismatch after a star lets the star take one unit more and
    // retry. Reaching the end of the pattern with name left over fails with no retry. For example,
    // "ab*cd" on "abXcdYcd": the star first takes nothing and 'c' fails on 'X'. It then takes "X",
    // "cd" matches, and the pattern ends with "Ycd" left, so the result is false.
    const std::vector<Row> rows = {
        {"*.txt", "a.b.txt", true},
        {"*.txt", "README.TXT", true},
        {"*.txt", "a.txt.txt", false},
        {"*.*", "Makefile", false},
        {"*", "any name", true},
        {"*", "", true},
        {"a?", "ab", true},
        {"a?", "a", false},
        {"*abc", "aabc", true},
        {"*ab", "xxab", true},
        {"*ab", "abab", false},
        {"*ab", "abcab", false},
        {"ab*cd", "abXcdYcd", false},
        {"ab*cd", "abXcd", true},
        {"ärger.txt", "Ärger.txt", false},
        {"ärger.txt", "ärger.TXT", true},
        {"README", "readme", true},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"?", "", false},
        {"**", "", true},
        {"???", "abc", true},
        {"???", "abcd", false},
        {"*?", "", false},
        {"*?", "x", true},
        {"a*", "a", true},
        {"a*b*c", "aXbYc", true},
        {"*x*", "abc", false},
        // A surrogate pair is two UTF-16 units: "?" takes one of them.
        {"??.txt", "\U0001F600.txt", true},
        {"?.txt", "\U0001F600.txt", false},
        {"*\U0001F600", "ab\U0001F600", true},
        {"*.TXT", "\u00e9t\u00e9.txt", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(row.pattern, row.name).toStdString());
        // Note the argument order: the name comes first, then the pattern.
        EXPECT_EQ(MatchWildcard(row.name, row.pattern), row.match);
    }
}

TEST(MatchWildcardTest, CopesWithLongAndOddInput)
{
    const QString longName(100000, u'a');
    // 100000 units against 5000 stars must still finish and match. "*ab" fails on a name of only a
    // and matches once a b is appended.
    EXPECT_TRUE(MatchWildcard(longName, QString(5000, u'*')));
    EXPECT_FALSE(MatchWildcard(longName, QStringLiteral("*ab")));
    EXPECT_TRUE(MatchWildcard(longName + u'b', QStringLiteral("*ab")));
    // Lone surrogates and control characters are plain units.
    const QString odd = QString(QChar(0xD800)) + QChar(0) + QChar(0xDFFF);
    // Lone surrogates and a NUL each count as one unit for ?, match themselves, and may start a
    // pattern ending in *.
    EXPECT_TRUE(MatchWildcard(odd, QStringLiteral("???")));
    EXPECT_TRUE(MatchWildcard(odd, odd));
    EXPECT_TRUE(MatchWildcard(odd, QString(QChar(0xD800)) + u'*'));
}

}  // namespace
