/*
 * Pins the text rules behind search requests with tables of input and expected output. The tables
 * cover reading one comma-separated field, splitting and trimming lists, wildcard matching of
 * names, and trimming trailing slashes from a directory. They also cover turning a typed size and
 * unit into bytes. Output parameters are seeded with values no row expects, so a function that
 * leaves them untouched fails. The size rows expect text beyond the 64-bit range, before or after
 * the unit factor, to succeed with the largest value, and the long-input and garbage tests check
 * only outcomes that must hold for any input.
 */
#include "engine/SearchRequestRules.h"
#include "framework/StringTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The largest int64_t, expected wherever the size text or its scaled value lies beyond the range.
constexpr std::int64_t INT64_MAXIMUM = std::numeric_limits<std::int64_t>::max();

TEST(SearchRequestRulesTest, GetTokenCountsFieldsFromOne)
{
    // n is the field number counted from 1; found and field are what GetToken should return and
    // leave in its output.
    struct Row
    {
        const char* name;
        QString text;
        int n;
        bool found;
        QString field;
    };
    const std::vector<Row> rows = {
        {"first field", "a,b,c", 1, true, "a"},
        {"middle field", "a,b,c", 2, true, "b"},
        {"last field", "a,b,c", 3, true, "c"},
        {"past the last field", "a,b,c", 4, false, ""},
        {"empty text has one empty field", "", 1, true, ""},
        {"empty text has no second field", "", 2, false, ""},
        {"empty field between commas", "a,,c", 2, true, ""},
        {"trailing comma gives an empty last field", "a,", 2, true, ""},
        {"blanks are kept", " x ,y", 1, true, " x "},
        {"field zero", "a,b", 0, false, ""},
        {"negative field", "a,b", -3, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Seeded with text no row expects, so every row proves GetToken writes its output, and a
        // miss leaves it empty.
        QString out = QStringLiteral("stale");
        // Fields count from 1 and keep their blanks: "a,b,c" has fields 1 to 3, field 4 fails, and
        // empty text still has one empty field.
        EXPECT_EQ(GetToken(out, row.text, row.n, u','), row.found);
        EXPECT_EQ(out, row.field);
    }
}

TEST(SearchRequestRulesTest, SplitListTrimsAndDropsEmptyItems)
{
    struct Row
    {
        const char* name;
        QString text;
        QStringList items;
    };
    // Items are trimmed of white space, including no-break and em spaces, and empty items are
    // dropped. The rest stay in order with their case, inner blanks and duplicates.
    const std::vector<Row> rows = {
        {"two patterns", "*.txt, *.bat", {"*.txt", "*.bat"}},
        {"blanks and empty fields", " , a,,b , ", {"a", "b"}},
        {"empty text", "", {}},
        {"only commas and blanks", " ,, ,\t, ", {}},
        {"search strings", "Test,Demo", {"Test", "Demo"}},
        {"inner blanks, case and duplicates kept", "a b,A B,a b", {"a b", "A B", "a b"}},
        {"tabs, line breaks and no-break spaces trimmed", "\t x\r\n,\u00a0y\u2003", {"x", "y"}},
        {"no comma", "  single  ", {"single"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitList(row.text), row.items);
    }
}

TEST(SearchRequestRulesTest, MatchWildcardFollowsTheResumeRule)
{
    struct Row
    {
        QString pattern;
        QString name;
        bool match;
    };
    // Matching ignores ASCII case only ("README.TXT" matches "*.txt", "Ärger" does not match
    // "ärger"), and "?" needs exactly one unit. Per these rows, a mismatch after "*" resumes one
    // unit further on, but reaching the pattern's end with name left over fails at once. For
    // example, "*ab" on "abab" matches "ab" at 0, has "ab" left and gives false, while on "xxab"
    // only mismatches occur until "ab" meets the end.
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
        // MatchWildcard takes the name first and the pattern second, the reverse of each row's
        // order.
        EXPECT_EQ(MatchWildcard(row.name, row.pattern), row.match);
    }
}

TEST(SearchRequestRulesTest, MatchWildcardCopesWithLongAndOddInput)
{
    // 100000 units against 5000 stars must finish and match. With "*ab", every start in the run of
    // "a" is a near match that ends in a miss, until an appended "b" lines up with the end.
    const QString longName(100000, u'a');
    EXPECT_TRUE(MatchWildcard(longName, QString(5000, u'*')));
    EXPECT_FALSE(MatchWildcard(longName, QStringLiteral("*ab")));
    EXPECT_TRUE(MatchWildcard(longName + u'b', QStringLiteral("*ab")));
    // Lone surrogates and control characters are plain units.
    const QString odd = QString(QChar(0xD800)) + QChar(0) + QChar(0xDFFF);
    EXPECT_TRUE(MatchWildcard(odd, QStringLiteral("???")));
    EXPECT_TRUE(MatchWildcard(odd, odd));
    // A lone high surrogate followed by "*" matches as a prefix, the surrogate compared as one
    // unit.
    EXPECT_TRUE(MatchWildcard(odd, QString(QChar(0xD800)) + u'*'));
}

TEST(SearchRequestRulesTest, NormaliseDirectoryRemovesTrailingSlashes)
{
    struct Row
    {
        QString text;
        QString normalised;
    };
    // Only trailing "/" are removed, and never the last one of an all-slash path, so "///" gives
    // "/". Blanks, backslashes and leading or inner double slashes stay as typed.
    const std::vector<Row> rows = {
        {"/home/user/", "/home/user"},
        {"/home/user", "/home/user"},
        {"a//", "a"},
        {"/", "/"},
        {"///", "/"},
        {"", ""},
        {"relative/dir", "relative/dir"},
        {" spaced / ", " spaced / "},
        {"back\\slash\\", "back\\slash\\"},
        {"//server//share//", "//server//share"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(NormaliseDirectory(row.text), row.normalised);
    }
}

TEST(SearchRequestRulesTest, SizeTextToBytesReadsLikeStrtoll)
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
    // Unit -1 means no unit chosen, 1 multiplies by 1024 and 2 by 1048576, while 7 leaves the
    // value as read. Negative text is refused before the unit is checked. Empty text returns true
    // with -1 without looking at the unit. Reading follows strtoll: leading blanks, then a sign,
    // stopping at the first unit that is not an ASCII digit.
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
        {"beyond the largest value", "99999999999999999999999", 0, true, INT64_MAXIMUM, 0},
        {"below the smallest value", "-99999999999999999999999", 0, false,
         std::numeric_limits<std::int64_t>::min(), IDS_SIZE_NEGATIVE},
        {"smallest value", "-9223372036854775808", 0, false,
         std::numeric_limits<std::int64_t>::min(), IDS_SIZE_NEGATIVE},
        // Beyond the range after the unit factor the bound saturates.
        {"kilobytes overflow", "9223372036854775807", 1, true, INT64_MAXIMUM, 0},
        {"megabytes just in range", "8796093022207", 2, true, 8796093022207LL * 1048576, 0},
        {"megabytes just out of range", "8796093022208", 2, true, INT64_MAXIMUM, 0},
        {"non-ASCII digits stop reading", "1\u0663", 0, true, 1, 0},
        {"full-width digits are no digits", "\uff15", 0, true, 0, 0},
    };
    // The megabyte rows bracket the limit: 8796093022207 is 2^43 - 1, and times 2^20 it is 2^63 -
    // 2^20, still in range. 2^43 times 2^20 is 2^63, one past the largest value, and comes back as
    // INT64_MAXIMUM.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both outputs start at values no row expects, so each row proves value and messageId are
        // written, including messageId 0 on success.
        std::int64_t value = 42;
        int messageId = -7;
        EXPECT_EQ(SizeTextToBytes(row.text, row.unit, value, messageId), row.ok);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(messageId, row.messageId);
    }
}

TEST(SearchRequestRulesTest, SizeTextToBytesSurvivesGarbage)
{
    // 70000 units whose values step across most of the 16-bit range, followed below by long digit
    // and blank runs and by a surrogate alone and in a pair.
    QString garbage;
    for (int i = 0; i < 70000; ++i)
        garbage.append(QChar(char16_t((i * 7919) % 0xFFFF)));
    const std::vector<QString> texts = {garbage, QString(100000, u'9'), QString(100000, u' ') + u'1',
                                        QString(QChar(0xD83D)), QStringLiteral("\U0001F600")};
    for (const QString& text : texts) {
        // Besides units 0 to 2, the values -2 and 3 are passed; only the rules below are checked
        // for them.
        for (int unit : {-1, 0, 1, 2, 3, -2}) {
            std::int64_t value = 0;
            int messageId = 0;
            const bool ok = SizeTextToBytes(text, unit, value, messageId);
            // Success and a zero messageId go together; success means a count of at least zero,
            // and failure names one of the two size messages.
            EXPECT_EQ(ok, messageId == 0);
            EXPECT_TRUE(ok ? value >= 0 : messageId == IDS_SIZE_NEGATIVE || messageId == IDS_SIZE_UNIT);
        }
    }
}

} // namespace
