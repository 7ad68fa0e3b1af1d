#include "engine/CContentMatcher.h"
#include "engine/CSearchRun.h"
#include "engine/MatchingLines.h"
#include "engine/RegexPattern.h"
#include "engine/SearchQuery.h"
#include "framework/StringIds.h"

#include "RecordingSink.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

QByteArray utf16le(const QString& text)
{
    return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
}

// 8-bit, UTF-8 with a stray byte, CRLF and UTF-16LE text; lines long enough
// to cross the small pieces the matcher reads below.
struct CorpusFile
{
    const char* name;
    QString text;
    bool wide;
};

const CorpusFile CORPUS[] = {
    {"plain.txt",
     QStringLiteral("foo bar\nnothing here\nRE-1234-56789 order\nfoobar end.\n\naaab and ab\ncolour color\n"
                    "ABC123 tail\nfoo\tbar\nx then y\nwordy word\n"),
     false},
    {"umlaut.txt",
     QStringLiteral("Grüße aus Köln\nhello World\nHELLO\nsäää!\n3.14 and 2.71\n  two  spaces\ncats and dogs\n"
                    "RE-0000-00000 RE-12-3\nfoobaz foo-bar"),
     false},
    {"crlf.txt", QStringLiteral("first line\r\nsecond foo\r\nbar\r\nRE-4321-12345\r\n"), false},
    {"wide.txt", QStringLiteral("wide line one\nRE-9999-00000 wide\nöäü\nfoo bar\nlast ends.\n"), true},
};

const char* const PATTERNS[] = {
    R"(RE-\d{4}-\d{5})",
    "a{1,3}b",
    "^foo",
    "bar$",
    R"(\bword\b)",
    "colou?r",
    R"([A-Z]{3}\d+)",
    "(cat|dog)s?",
    "ä+",
    R"(\d+\.\d+)",
    "x.*y",
    "^$",
    "(?i)hello",
    "foo(?=bar)",
    R"(\s{2,})",
    R"([^\x00-\x7F])",
    R"(wide\w*)",
    R"(\t)",
    "[aeiou]{3}",
    R"(end\.$)",
    R"(a\sb)",
    "HELLO",
};

QByteArray bytesOf(const CorpusFile& file)
{
    if (file.wide)
        return utf16le(file.text);
    QByteArray bytes = file.text.toUtf8();
    if (QLatin1String(file.name) == QLatin1String("umlaut.txt"))
        bytes.append("\nstray \xff byte foo\n");
    return bytes;
}

// The lines a line-by-line match of Qt's own regular expressions finds.
std::vector<std::int64_t> referenceLines(const QByteArray& bytes, bool wide, const QString& pattern, bool caseSensitive)
{
    QString text = wide ? QString(reinterpret_cast<const QChar*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                        : QString::fromUtf8(bytes);
    // The search matches nothing at an invalid byte: a control character
    // that no pattern here matches stands in for it.
    text.replace(QChar::ReplacementCharacter, QChar(1));
    const QRegularExpression expression(pattern, caseSensitive ? QRegularExpression::NoPatternOption
                                                               : QRegularExpression::CaseInsensitiveOption);
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    std::vector<std::int64_t> numbers;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (expression.match(lines[i]).hasMatch())
            numbers.push_back(i + 1);
    }
    return numbers;
}

std::vector<std::int64_t> matchingLines(const QString& path, const QString& pattern, bool caseSensitive)
{
    MatchingLines finder({{pattern}, caseSensitive, true, true, false});
    std::vector<std::int64_t> numbers;
    LinesOfFile result;
    finder.Visit(
        path, QFile::encodeName(path), 0,
        [&](ShownLine&& line) {
            numbers.push_back(line.number);
            return true;
        },
        result);
    EXPECT_FALSE(result.failure.isFailed());
    return numbers;
}

// Each pattern over each file, in both cases: the content search finds the
// file exactly when some line matches, across piece borders, and the lines
// shown are those lines.
TEST(RegexSearchTest, FilesAndLinesAgreeWithLineByLineMatching)
{
    TempTree tree;
    CContentMatcher matcher(CHUNK_LIMIT, 64);
    matcher.setPatternSearch(true);
    for (const CorpusFile& file : CORPUS) {
        const QByteArray bytes = bytesOf(file);
        const QString path = tree.file(QLatin1String(file.name), bytes);
        for (const char* text : PATTERNS) {
            for (const bool caseSensitive : {true, false}) {
                const QString pattern = QString::fromUtf8(text);
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(file.name, pattern).arg(caseSensitive).toStdString());
                const std::vector<std::int64_t> expected = referenceLines(bytes, file.wide, pattern, caseSensitive);
                QString found;
                ReadFailure failure;
                const bool isFound = matcher.FindStringsInFile(path, QFile::encodeName(path), bytes.size(),
                                                               caseSensitive, true, {pattern}, found, failure);
                EXPECT_FALSE(failure.isFailed());
                EXPECT_EQ(isFound, !expected.empty());
                EXPECT_EQ(found, isFound ? pattern : QString());
                EXPECT_EQ(matchingLines(path, pattern, caseSensitive), expected);
            }
        }
    }
}

// A line longer than half a piece is searched in parts; one that fits is
// whole even when it starts near a piece's end.
TEST(RegexSearchTest, LinesAcrossPiecesAreWhole)
{
    TempTree tree;
    CContentMatcher matcher(CHUNK_LIMIT, 64);
    matcher.setPatternSearch(true);
    const QByteArray filler(50, 'x');
    const QString path = tree.file("a.txt", filler + "\nstart" + QByteArray(20, '-') + "end\n" + filler + "\n");
    QString found;
    ReadFailure failure;
    EXPECT_TRUE(matcher.FindStringsInFile(path, QFile::encodeName(path), QFile(path).size(), true, false,
                                          {"^start-+end$"}, found, failure));
    EXPECT_FALSE(matcher.FindStringsInFile(path, QFile::encodeName(path), QFile(path).size(), true, false,
                                           {"x\\nstart"}, found, failure));
}

TEST(RegexSearchTest, CheckSyntaxNamesTheCharacterWhereThePatternFails)
{
    const struct
    {
        const char* pattern;
        qsizetype at;
    } cases[] = {
        {"a{1,3}", -1}, {"RE-\\d{4}", -1}, {"ä(b", 3}, {"[abc", 4}, {"a)", 1}, {"x**+", 2}, {"\\", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegexPattern::CheckSyntax(QString::fromUtf8(c.pattern)), c.at) << c.pattern;
}

// The form's field is one pattern: no split at commas; a bad one is
// refused with its position, counted from 1.
TEST(RegexSearchTest, QueryTakesTheFieldAsOnePattern)
{
    TempTree tree;
    CFormValues values;
    values.m_strDirectory = tree.root();
    values.m_bRegex = true;
    values.m_strSuchstrings = QStringLiteral("a{1,3}, b");
    QueryError error;
    std::optional<SearchQuery> query = SearchQuery::FromForm(values, tree.nativeRoot(), error);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->strings(), QStringList {QStringLiteral("a{1,3}, b")});
    values.m_strSuchstrings = QStringLiteral("ok(");
    query = SearchQuery::FromForm(values, tree.nativeRoot(), error);
    EXPECT_FALSE(query);
    EXPECT_EQ(error.field, QueryError::Field::Strings);
    EXPECT_EQ(error.messageId, IDS_PATTERN_INVALID);
    EXPECT_EQ(error.argument, QStringLiteral("4"));
}

// Nested quantifiers over a long line that never matches: the file gets an
// error row quickly and the run goes on to the other files.
TEST(RegexSearchTest, APatternThatHitsALimitGivesAnErrorRowAndTheRunGoesOn)
{
    TempTree tree;
    tree.file("a/slow.txt", QByteArray(100 * 1024, 'a') + "!");
    tree.file("b/fine.txt", "aaa\n");
    CFormValues values;
    values.m_strDirectory = tree.root();
    values.m_bRegex = true;
    values.m_strSuchstrings = QStringLiteral("(a+)+$");
    QueryError error;
    const std::optional<SearchQuery> query = SearchQuery::FromForm(values, tree.nativeRoot(), error);
    ASSERT_TRUE(query);
    RecordingSink sink;
    CSearchRun run(sink);
    run.setWorkerThreads(1);
    run.Run(*query, {});
    ASSERT_EQ(sink.m_errors.size(), 1U);
    EXPECT_TRUE(sink.m_errors[0].error.path.endsWith(QStringLiteral("slow.txt")));
    EXPECT_EQ(sink.m_errors[0].error.failure.kind, ReadFailure::Kind::PatternLimit);
    EXPECT_TRUE(sink.m_errors[0].text.contains(QStringLiteral("Grenze")));
    EXPECT_EQ(sink.resultPaths(), QStringList {tree.path("b/fine.txt")});
}

// Context around each match, each line once, the matches in characters of
// the decoded line; collecting stops after the last match it keeps.
TEST(RegexSearchTest, CollectShowsContextAndStopsAfterTheLastKeptMatch)
{
    TempTree tree;
    const QString path = tree.file("c.txt", "1\n2\nÄ hit\n4\n5\n6\n7\nhit hit\n9\n10\n11\n12\nhit\n14\n");
    MatchingLines finder({{QStringLiteral("HIT")}, false, false, false, false});
    const LinesOfFile result = finder.Collect(path, QFile::encodeName(path), 2, 2);
    std::vector<std::int64_t> numbers;
    for (const ShownLine& line : result.lines)
        numbers.push_back(line.number);
    EXPECT_EQ(numbers, (std::vector<std::int64_t> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(result.moreMatches);
    EXPECT_EQ(result.lines[2].text, QStringLiteral("Ä hit"));
    EXPECT_EQ(result.lines[2].matches, (std::vector<LineSpan> {{2, 3}}));
    EXPECT_EQ(result.lines[7].matches, (std::vector<LineSpan> {{0, 3}, {4, 3}}));
    EXPECT_FALSE(result.lines[3].isMatch);
}

}  // namespace
