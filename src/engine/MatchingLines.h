#pragma once

#include "model/RunEvents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

// A match in a shown line, in characters of its text.
struct LineSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const LineSpan&) const = default;
};

// One line of a file as shown: its number (from 1), its text without the
// line end, cut after MAX_CHARS characters, and its matches.
struct ShownLine
{
    static constexpr qsizetype MAX_CHARS = 1000;

    std::int64_t number = 0;
    QString text;
    bool isMatch = false;  // else a line of context
    std::vector<LineSpan> matches;
};

// What is looked for, as in the search: the strings (or the one pattern,
// valid by RegexPattern::CheckSyntax) and the options of the form.
struct LineQuery
{
    QStringList strings;
    bool caseSensitive = false;
    bool unicode = false;
    bool patterns = false;
    bool documents = false;
};

// The file as read, and why reading stopped early (failure).
struct LinesOfFile
{
    std::vector<ShownLine> lines;
    bool moreMatches = false;  // matching lines beyond those collected
    ReadFailure failure;
    std::uint64_t size = 0;
    timespec modified {};
};

// Finds the lines of a file that hold a match, as the content search finds
// the file: the same strings or pattern, 8-bit or UTF-16LE (byte order mark
// with unicode on) text up to its first zero unit, a document's extracted
// text. Reads in pieces and keeps only the lines it shows. One object per
// thread.
class MatchingLines
{
public:
    using Visitor = std::function<bool(ShownLine&&)>;  // false: stop reading
    using CancelCheck = std::function<bool()>;

    explicit MatchingLines(const LineQuery& query);
    ~MatchingLines();
    MatchingLines(const MatchingLines&) = delete;
    MatchingLines& operator=(const MatchingLines&) = delete;

    // Every matching line in order, each with up to context lines before and
    // after it (each line shown once). result.lines stays empty.
    void Visit(const QString& path, const QByteArray& nativePath, int context, const Visitor& visit,
               LinesOfFile& result, const CancelCheck& isCancelled = {});
    // The first maxMatches matching lines with their context.
    LinesOfFile Collect(const QString& path, const QByteArray& nativePath, int context, int maxMatches,
                        const CancelCheck& isCancelled = {});

    // The strings or the pattern as matched in one line.
    class Matcher;

private:
    std::unique_ptr<Matcher> m_matcher;
    LineQuery m_query;
};
