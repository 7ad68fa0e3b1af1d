/*
 * Reads a file in pieces, cuts its bytes into numbered lines and tests each line, handing the
 * visitor the matching lines with their context. Visit opens the file, may put a document's
 * extracted text in place of its bytes, and feeds a LineSplitter. The splitter settles the
 * encoding from the first bytes, cuts lines at newlines, at overlong lengths or at the first zero
 * unit, and asks the Matcher for each line's spans. It keeps a bounded queue of recent unmatched
 * lines for before-context and a countdown for after-context, and decodes only the lines it shows.
 * Collect adds a cap on matches on top of Visit.
 */
#include "engine/MatchingLines.h"

#include "engine/DocumentHelper.h"
#include "engine/RegexPattern.h"
#include "engine/TextSearch.h"
#include "platform/CodePage.h"
#include "platform/DocumentFormat.h"
#include "platform/FileError.h"
#include "platform/SharedReadFile.h"

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <string_view>

namespace {

// A line may run across two reads, because the splitter keeps the unfinished tail pending until
// the next piece.
constexpr std::size_t READ_BYTES = 256 * 1024;
// A line longer than this is taken in parts, each shown under its number.
constexpr std::size_t LINE_BYTES_LIMIT = 1024 * 1024;

// Sorts by start and joins spans that overlap or only touch, so highlights never overlap: {4,8},
// {2,5}, {8,10} become one span {2,10}.
template <typename Unit>
void mergeSpans(std::vector<PatternSpan>& spans)
{
    std::sort(spans.begin(), spans.end(), [](const PatternSpan& a, const PatternSpan& b) { return a.start < b.start; });
    std::vector<PatternSpan> merged;
    for (const PatternSpan& span : spans) {
        if (!merged.empty() && span.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    spans = std::move(merged);
}

// The next character's start after a zero-length match.
template <typename Unit>
std::size_t nextCharacter(const Unit* line, std::size_t count, std::size_t at)
{
    // Always steps past at least one unit, so a zero-length match cannot be found again at the
    // same place. For 8-bit text it then skips bytes of the form 10xxxxxx, and for UTF-16 one low
    // surrogate (0xDC00..0xDFFF). Example: at 3 with line[4] = 0xDC01 returns 5.
    ++at;
    if constexpr (sizeof(Unit) == 1) {
        while (at < count && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80)
            ++at;
    } else {
        if (at < count && line[at] >= 0xDC00 && line[at] <= 0xDFFF)
            ++at;
    }
    return at;
}

}  // namespace

// The strings as the content search looks for them, or the pattern.
class MatchingLines::Matcher
{
public:
    // With patterns on, all strings are joined by commas into one RegexPattern. Otherwise each
    // string is kept twice, as UTF-16 for unicode lines and through ToAnsi for 8-bit lines, and
    // folded here when case is ignored, so only the line needs folding at match time.
    explicit Matcher(const LineQuery& query) : m_caseSensitive(query.caseSensitive)
    {
        if (query.patterns) {
            m_pattern = std::make_unique<RegexPattern>(query.strings.join(QLatin1Char(',')), query.caseSensitive);
            return;
        }
        for (QString text : query.strings) {
            if (!m_caseSensitive)
                FoldAsciiLetters(reinterpret_cast<char16_t*>(text.data()), static_cast<std::size_t>(text.size()));
            m_wide.emplace_back(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
            const QByteArray bytes = ToAnsi(text);
            m_narrow.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    }

    // The matches in one line, merged; false when the pattern hit a limit.
    template <typename Unit>
    bool Find(const std::basic_string<Unit>& line, std::vector<PatternSpan>& spans)
    {
        spans.clear();
        if (m_pattern)
            return findPattern(line, spans);
        if constexpr (sizeof(Unit) == 1)
            findStrings(line, m_narrow, spans);
        else
            findStrings(line, m_wide, spans);
        // Only string hits are merged; each pattern search starts at or after the previous match's
        // end.
        mergeSpans<Unit>(spans);
        return true;
    }

private:
    template <typename Unit>
    bool findPattern(const std::basic_string<Unit>& line, std::vector<PatternSpan>& spans)
    {
        // from may equal line.size(), so a pattern that matches the empty string still matches at
        // the end of the line; Limit gives up on the whole line.
        for (std::size_t from = 0; from <= line.size();) {
            PatternSpan span;
            const PatternOutcome outcome = m_pattern->FindInLine(line.data(), line.size(), from, span);
            if (outcome == PatternOutcome::Limit)
                return false;
            if (outcome == PatternOutcome::NoMatch)
                break;
            spans.push_back(span);
            // An empty match restarts at the next character rather than at its own end, which
            // would equal its start.
            from = span.end > span.start ? span.end : nextCharacter(line.data(), line.size(), span.start);
        }
        return true;
    }

    template <typename Unit>
    void findStrings(const std::basic_string<Unit>& line, const std::vector<std::basic_string<Unit>>& needles,
                     std::vector<PatternSpan>& spans)
    {
        // Folds a copy, so the raw bytes kept for display keep their case.
        std::basic_string<Unit> folded = line;
        if (!m_caseSensitive)
            FoldAsciiLetters(folded.data(), folded.size());
        const std::basic_string_view<Unit> text(folded);
        for (const std::basic_string<Unit>& needle : needles) {
            // An empty string matches every line, as one empty span at its start.
            if (needle.empty()) {
                spans.push_back({0, 0});
                continue;
            }
            // Each search resumes after the previous hit, so one string's hits never overlap: "aa"
            // in "aaaa" gives {0,2} and {2,4}.
            for (std::size_t at = text.find(needle); at != text.npos; at = text.find(needle, at + needle.size()))
                spans.push_back({at, at + needle.size()});
        }
    }

    bool m_caseSensitive;
    std::unique_ptr<RegexPattern> m_pattern;
    std::vector<std::string> m_narrow;
    std::vector<std::u16string> m_wide;
};

namespace {

// A raw line kept for context until it is shown or too old.
struct RawLine
{
    // Bytes stay undecoded, so lines that are never shown cost no conversion.
    std::int64_t number = 0;
    std::string bytes;
};

// Splits the text into lines and hands on those to show: the matching lines
// and up to context lines around each.
class LineSplitter
{
public:
    LineSplitter(MatchingLines::Matcher& matcher, bool unicode, int context, const MatchingLines::Visitor& visit)
        : m_matcher(matcher), m_unicode(unicode), m_context(static_cast<std::size_t>(context)), m_visit(visit)
    {
    }

    // False once the text ended (zero unit) or the visitor had enough.
    bool Feed(const char* data, std::size_t bytes);
    void Finish();
    bool hitLimit() const { return m_limit; }

private:
    std::size_t unit() const { return m_unicode ? 2 : 1; }
    bool takeLines(bool final);
    bool line(std::string_view bytes);
    template <typename Unit>
    bool lineOf(std::string_view bytes);
    bool show(const RawLine& raw, const std::vector<PatternSpan>& spans, bool isMatch);

    MatchingLines::Matcher& m_matcher;
    bool m_started = false;
    bool m_unicode;
    bool m_ended = false;
    bool m_limit = false;
    std::size_t m_context;
    const MatchingLines::Visitor& m_visit;
    // Bytes received but not yet cut into lines: the unfinished tail between feeds.
    std::string m_pending;
    std::int64_t m_number = 0;
    // Number of the last line handed to the visitor; buffered lines at or before it are not shown
    // again.
    std::int64_t m_lastShown = 0;
    // After-context lines still to show. Every match resets it to the full context, so close
    // matches share their context.
    std::size_t m_afterLeft = 0;
    // The newest unshown lines, at most m_context of them: the before-context of the next match.
    std::deque<RawLine> m_before;
    std::vector<PatternSpan> m_spans;
};

bool LineSplitter::Feed(const char* data, std::size_t bytes)
{
    if (m_ended)
        return false;
    m_pending.append(data, bytes);
    // The encoding is settled once, at the start of the text. With unicode on, the text must start
    // with a UTF-16LE byte order mark, which is dropped; without one the text is read as 8-bit.
    // With fewer than two bytes so far, the choice waits for the next feed.
    if (!m_started) {
        if (m_pending.size() < 2 && m_unicode)
            return true;
        m_started = true;
        if (m_unicode && m_pending.compare(0, 2, "\xff\xfe") == 0)
            m_pending.erase(0, 2);
        else
            m_unicode = false;
    }
    return takeLines(false);
}

void LineSplitter::Finish()
{
    if (!m_ended) {
        // A text that ended before two bytes arrived never had its mark checked, so it is read as
        // 8-bit.
        m_unicode = m_unicode && m_started;
        takeLines(true);
    }
}

// Whole lines from the pending bytes; the text ends at its first zero unit.
bool LineSplitter::takeLines(bool final)
{
    const std::size_t size = unit();
    std::size_t begin = 0;
    // Steps unit by unit, single bytes or little-endian byte pairs; in UTF-16 a zero or newline
    // unit needs a zero high byte as well.
    for (std::size_t at = 0; at + size <= m_pending.size() && !m_ended; at += size) {
        const bool zero = m_pending[at] == 0 && (size == 1 || m_pending[at + 1] == 0);
        const bool newline = m_pending[at] == '\n' && (size == 1 || m_pending[at + 1] == 0);
        if (zero)
            m_ended = true;
        // Past LINE_BYTES_LIMIT the current unit still belongs to the part and nothing is skipped:
        // in 8-bit text bytes 0..1048575 form one numbered line and the rest carries on under the
        // next number.
        if (zero || newline || at + size - begin >= LINE_BYTES_LIMIT) {
            const std::size_t end = zero || newline ? at : at + size;
            // A zero right after a newline makes no empty extra line. A false from line() stops
            // all reading.
            if ((!zero || end > begin) && !line(std::string_view(m_pending).substr(begin, end - begin)))
                m_ended = true;
            begin = end + (zero || newline ? size : 0);
        }
    }
    // Keeps only the unfinished tail, or nothing once the text has ended.
    m_pending.erase(0, m_ended ? m_pending.size() : begin);
    // At the end of the file the tail is the last line, even without a newline.
    if (final && !m_ended && !m_pending.empty())
        line(m_pending);
    return !m_ended;
}

bool LineSplitter::line(std::string_view bytes)
{
    ++m_number;
    return m_unicode ? lineOf<char16_t>(bytes) : lineOf<char>(bytes);
}

template <typename Unit>
bool LineSplitter::lineOf(std::string_view bytes)
{
    // The division drops a trailing odd byte of a UTF-16 line.
    std::basic_string<Unit> text(bytes.size() / sizeof(Unit), Unit(0));
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(Unit));
    if (!m_matcher.Find(text, m_spans)) {
        m_limit = true;
        return false;
    }
    RawLine raw {m_number, std::string(bytes)};
    if (!m_spans.empty()) {
        for (const RawLine& before : m_before) {
            if (before.number > m_lastShown && !show(before, {}, false))
                return false;
        }
        m_before.clear();
        m_afterLeft = m_context;
        return show(raw, m_spans, true);
    }
    if (m_afterLeft > 0) {
        --m_afterLeft;
        return show(raw, {}, false);
    }
    // Context 0 buffers nothing; otherwise the oldest line is dropped once the queue exceeds
    // m_context.
    if (m_context > 0) {
        m_before.push_back(std::move(raw));
        if (m_before.size() > m_context)
            m_before.pop_front();
    }
    return true;
}

// Decodes the line and maps the spans from units to characters of its text.
bool LineSplitter::show(const RawLine& raw, const std::vector<PatternSpan>& spans, bool isMatch)
{
    m_lastShown = raw.number;
    ShownLine shown;
    shown.number = raw.number;
    shown.isMatch = isMatch;
    const auto toText = [this, &raw](std::size_t units) {
        if (m_unicode)
            return QString(reinterpret_cast<const QChar*>(raw.bytes.data()), static_cast<qsizetype>(units));
        return FromAnsi(QByteArray(raw.bytes.data(), static_cast<qsizetype>(units)));
    };
    std::size_t units = raw.bytes.size() / unit();
    shown.text = toText(units);
    // The \r of a CRLF ending stays in the line during matching and is dropped only from the shown
    // text.
    if (shown.text.endsWith(u'\r'))
        shown.text.chop(1);
    shown.text.truncate(ShownLine::MAX_CHARS);
    for (const PatternSpan& span : spans) {
        // UTF-16 spans are already in QChar units. 8-bit spans are byte offsets, so each is turned
        // into a character index by decoding the prefix up to it and taking its length, because a
        // multibyte code page can give fewer characters than bytes.
        const qsizetype start = m_unicode ? static_cast<qsizetype>(span.start) : toText(span.start).size();
        const qsizetype end = m_unicode ? static_cast<qsizetype>(span.end) : toText(span.end).size();
        // Spans are cut to the truncated text: with MAX_CHARS 1000, {995,1010} becomes start 995,
        // length 5, and one that starts at 1200 is dropped. The line stays a match even if all its
        // spans are dropped.
        if (start < shown.text.size())
            shown.matches.push_back({start, std::min(end, shown.text.size()) - start});
    }
    return m_visit(std::move(shown));
}

bool isDocumentFormat(SharedReadFile& file)
{
    // Only the first CONTAINER_HEAD_BYTES bytes are read to recognise a container format.
    char head[CONTAINER_HEAD_BYTES];
    const std::size_t bytes = file.ReadHead(head, sizeof head);
    return SniffContainerFormat(std::string_view(head, bytes)) != ContainerFormat::Unknown;
}

}  // namespace

MatchingLines::MatchingLines(const LineQuery& query) : m_matcher(std::make_unique<Matcher>(query)), m_query(query)
{
}

MatchingLines::~MatchingLines() = default;

void MatchingLines::Visit(const QString& path, const QByteArray& nativePath, int context, const Visitor& visit,
                          LinesOfFile& result, const CancelCheck& isCancelled)
{
    LineSplitter splitter(*m_matcher, m_query.unicode, context, visit);
    try {
        SharedReadFile file;
        file.Open(nativePath, path);
        result.size = file.Size();
        result.modified = file.ModifiedTime();
        // Extracted document text takes the place of the file's bytes; if extraction fails, the
        // raw file is read again from its start.
        if (m_query.documents && isDocumentFormat(file)) {
            DocumentHelper helper;
            DocumentText document = helper.Extract(file.Descriptor(), isCancelled);
            if (document.failure == DocumentFailure::None) {
                splitter.Feed(document.text.data(), document.text.size());
                splitter.Finish();
                return;
            }
            file.Rewind();
        }
        std::string buffer(READ_BYTES, '\0');
        // Cancellation, end of file or the splitter refusing more each stop the loop; Finish still
        // flushes the last unfinished line.
        while (!(isCancelled && isCancelled())) {
            const std::size_t n = file.Read(buffer.data(), buffer.size());
            if (n == 0 || !splitter.Feed(buffer.data(), n))
                break;
        }
        splitter.Finish();
    } catch (const CFileException& exception) {
        result.failure = ReadFailure::fromException(exception);
    } catch (const std::bad_alloc&) {
        result.failure.kind = ReadFailure::Kind::OutOfMemory;
    }
    // Sets the kind to PatternLimit even after a recorded read failure.
    if (splitter.hitLimit())
        result.failure.kind = ReadFailure::Kind::PatternLimit;
}

LinesOfFile MatchingLines::Collect(const QString& path, const QByteArray& nativePath, int context, int maxMatches,
                                   const CancelCheck& isCancelled)
{
    LinesOfFile result;
    int matches = 0;
    std::int64_t lastMatch = 0;
    Visit(
        path, nativePath, context,
        [&](ShownLine&& line) {
            // Once maxMatches lines are kept, a further match only sets moreMatches and stops
            // reading; maxMatches 0 stops at the first match.
            if (line.isMatch && matches == maxMatches) {
                result.moreMatches = true;
                return false;
            }
            // Context after the last kept match only.
            if (!line.isMatch && matches == maxMatches && line.number > lastMatch + context)
                return true;
            if (line.isMatch) {
                ++matches;
                lastMatch = line.number;
            }
            result.lines.push_back(std::move(line));
            return true;
        },
        result, isCancelled);
    return result;
}
