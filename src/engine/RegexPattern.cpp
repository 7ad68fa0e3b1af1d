/*
 * Wraps the 8-bit and 16-bit PCRE2 interfaces behind the traits template Pcre, so that PatternForm
 * is written once and RegexPattern holds one form per code unit width. For a stretch of lines, a
 * form first runs a multi-line compilation to jump to a candidate, then matches the candidate's
 * line alone with the single-line compilation, which decides. Patterns that needsSingleLines flags
 * skip the jump and are matched line by line. Each form shares one match data, match context and
 * JIT stack between its compilations, so a RegexPattern serves one thread at a time.
 */
#include "engine/RegexPattern.h"

// Width 0 makes pcre2.h declare only the suffixed names, so the 8-bit and 16-bit functions can
// both be called here.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <QByteArray>

#include <cstring>
#include <new>

namespace {

// A file whose search passes these fails with an error row instead of
// holding its thread for minutes (nested quantifiers over a long line).
constexpr std::uint32_t MATCH_LIMIT = 5'000'000;
constexpr std::uint32_t DEPTH_LIMIT = 100'000;
// In kibibytes: 64 * 1024 KiB is 64 MiB of heap per match.
constexpr std::uint32_t HEAP_LIMIT_KIB = 64 * 1024;
// The JIT stack starts at 32 KiB and grows up to 4 MiB; a match that needs more fails with a
// negative code, which the callers report as Limit.
constexpr std::size_t JIT_STACK_START = 32 * 1024;
constexpr std::size_t JIT_STACK_MAX = 4 * 1024 * 1024;

// MATCH_INVALID_UTF lets subjects hold invalid UTF sequences without a UTF error from pcre2_match.
constexpr std::uint32_t COMPILE_OPTIONS = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;

// Maps a code unit type onto the PCRE2 types and functions of its width.
template <typename Unit>
struct Pcre;

template <>
struct Pcre<char>
{
    using Code = pcre2_code_8;
    using MatchData = pcre2_match_data_8;
    using Context = pcre2_match_context_8;
    using Stack = pcre2_jit_stack_8;
    static Code* compile(const char* p, std::size_t n, std::uint32_t o, int* e, PCRE2_SIZE* at)
    {
        return pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(p), n, o, e, at, nullptr);
    }
    static void jit(Code* c) { pcre2_jit_compile_8(c, PCRE2_JIT_COMPLETE); }
    static int match(const Code* c, const char* s, std::size_t n, std::size_t from, MatchData* d, Context* x)
    {
        // Subject length n and start offset from are in code units; no match options are passed.
        return pcre2_match_8(c, reinterpret_cast<PCRE2_SPTR8>(s), n, from, 0, d, x);
    }
    // Sized from the pattern's capture groups; both compilations of a form share it.
    static MatchData* data(const Code* c) { return pcre2_match_data_create_from_pattern_8(c, nullptr); }
    static PCRE2_SIZE* vector(MatchData* d) { return pcre2_get_ovector_pointer_8(d); }
    static Context* context() { return pcre2_match_context_create_8(nullptr); }
    static Stack* stack() { return pcre2_jit_stack_create_8(JIT_STACK_START, JIT_STACK_MAX, nullptr); }
    // Puts the limits and the JIT stack on the context that every match of the form passes.
    static void limit(Context* x, Stack* s)
    {
        pcre2_set_match_limit_8(x, MATCH_LIMIT);
        pcre2_set_depth_limit_8(x, DEPTH_LIMIT);
        pcre2_set_heap_limit_8(x, HEAP_LIMIT_KIB);
        pcre2_jit_stack_assign_8(x, nullptr, s);
    }
};

template <>
struct Pcre<char16_t>
{
    using Code = pcre2_code_16;
    using MatchData = pcre2_match_data_16;
    using Context = pcre2_match_context_16;
    using Stack = pcre2_jit_stack_16;
    static Code* compile(const char16_t* p, std::size_t n, std::uint32_t o, int* e, PCRE2_SIZE* at)
    {
        return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(p), n, o, e, at, nullptr);
    }
    static void jit(Code* c) { pcre2_jit_compile_16(c, PCRE2_JIT_COMPLETE); }
    static int match(const Code* c, const char16_t* s, std::size_t n, std::size_t from, MatchData* d, Context* x)
    {
        return pcre2_match_16(c, reinterpret_cast<PCRE2_SPTR16>(s), n, from, 0, d, x);
    }
    static MatchData* data(const Code* c) { return pcre2_match_data_create_from_pattern_16(c, nullptr); }
    static PCRE2_SIZE* vector(MatchData* d) { return pcre2_get_ovector_pointer_16(d); }
    static Context* context() { return pcre2_match_context_create_16(nullptr); }
    static Stack* stack() { return pcre2_jit_stack_create_16(JIT_STACK_START, JIT_STACK_MAX, nullptr); }
    static void limit(Context* x, Stack* s)
    {
        pcre2_set_match_limit_16(x, MATCH_LIMIT);
        pcre2_set_depth_limit_16(x, DEPTH_LIMIT);
        pcre2_set_heap_limit_16(x, HEAP_LIMIT_KIB);
        pcre2_jit_stack_assign_16(x, nullptr, s);
    }
};

// Frees whichever PCRE2 object it holds (the free functions take null).
struct PcreFree
{
    void operator()(pcre2_code_8* p) const { pcre2_code_free_8(p); }
    void operator()(pcre2_code_16* p) const { pcre2_code_free_16(p); }
    void operator()(pcre2_match_data_8* p) const { pcre2_match_data_free_8(p); }
    void operator()(pcre2_match_data_16* p) const { pcre2_match_data_free_16(p); }
    void operator()(pcre2_match_context_8* p) const { pcre2_match_context_free_8(p); }
    void operator()(pcre2_match_context_16* p) const { pcre2_match_context_free_16(p); }
    void operator()(pcre2_jit_stack_8* p) const { pcre2_jit_stack_free_8(p); }
    void operator()(pcre2_jit_stack_16* p) const { pcre2_jit_stack_free_16(p); }
};
// Each PCRE2 object frees itself, also when PatternForm's constructor throws halfway.
template <typename T>
using Owned = std::unique_ptr<T, PcreFree>;

// Searching many lines at once is much faster than one call per line, but
// some constructs see past a line's ends or only the whole text's ends
// there: such patterns are matched line by line. Conservative: any group
// with options, lookaround or a verb counts.
bool needsSingleLines(const QString& pattern)
{
    // Stops one short of the end: each test needs the character after c.
    for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar next = pattern[i + 1];
        // The anchors \A, \z, \Z and \G depend on where the subject begins or ends, which differ
        // between a stretch and one line; any other escape skips its escaped character, so "\(" is
        // not taken for a group.
        if (c == u'\\') {
            if (next == u'A' || next == u'z' || next == u'Z' || next == u'G')
                return true;
            ++i;
        } else if (c == u'('
                   && (next == u'*' || (next == u'?' && (i + 2 >= pattern.size() || pattern[i + 2] != u':')))) {
            return true;
        }
    }
    return false;
}

// The index of the first '\n' at or after at, or count when there is none; at == count gives
// count.
template <typename Unit>
std::size_t lineEnd(const Unit* text, std::size_t at, std::size_t count)
{
    if constexpr (sizeof(Unit) == 1) {
        const void* found = std::memchr(text + at, '\n', count - at);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : count;
    }
    while (at < count && text[at] != u'\n')
        ++at;
    return at;
}

// Walks back to just after the previous '\n', never before from, so a line that starts before from
// is cut at from.
template <typename Unit>
std::size_t lineStart(const Unit* text, std::size_t from, std::size_t at)
{
    while (at > from && text[at - 1] != Unit('\n'))
        --at;
    return at;
}

}  // namespace

// One code unit width: the pattern for one line as subject, and with
// multi-line anchors for a stretch of lines; shared match data.
template <typename Unit>
class PatternForm
{
    using P = Pcre<Unit>;

public:
    // m_line treats its subject as one line; m_lines, with MULTILINE, lets ^ and $ match at each
    // '\n' of a stretch.
    PatternForm(const Unit* pattern, std::size_t length, bool caseSensitive, bool singleLines)
    {
        const std::uint32_t options = COMPILE_OPTIONS | (caseSensitive ? 0 : PCRE2_CASELESS);
        m_line.reset(compile(pattern, length, options));
        if (!singleLines)
            m_lines.reset(compile(pattern, length, options | PCRE2_MULTILINE));
        m_data.reset(P::data(m_line.get()));
        m_context.reset(P::context());
        m_stack.reset(P::stack());
        // Objects already made are freed by their Owned members when this throws.
        if (!m_data || !m_context || !m_stack)
            throw std::bad_alloc();
        P::limit(m_context.get(), m_stack.get());
    }

    // Compiles without JIT and without the caseless option, then frees the code at once; errorAt
    // is in code units.
    static bool compiles(const Unit* pattern, std::size_t length, std::size_t& errorAt)
    {
        int error = 0;
        PCRE2_SIZE at = 0;
        typename P::Code* code = P::compile(pattern, length, COMPILE_OPTIONS, &error, &at);
        if (!code) {
            errorAt = at;
            return false;
        }
        PcreFree()(code);
        return true;
    }

    PatternOutcome find(const Unit* text, std::size_t count, std::size_t from, PatternSpan& span)
    {
        if (!m_lines)
            return findLineByLine(text, count, from, span);
        // at advances a whole line after a candidate whose line alone does not match, so the
        // multi-line code is never asked twice about one line.
        for (std::size_t at = from; at < count;) {
            const int rc = P::match(m_lines.get(), text, count, at, m_data.get(), m_context.get());
            if (rc == PCRE2_ERROR_NOMATCH)
                return PatternOutcome::NoMatch;
            if (rc < 0)
                return PatternOutcome::Limit;
            // The match may reach past its line: the line alone decides.
            const std::size_t start = P::vector(m_data.get())[0];
            const std::size_t begin = lineStart(text, from, start);
            const std::size_t end = lineEnd(text, start, count);
            const PatternOutcome outcome = findInLine(text, begin, end, span);
            if (outcome != PatternOutcome::NoMatch)
                return outcome;
            // end + 1 skips the '\n'; at the last line end is count, and at passes count, ending
            // the loop.
            at = end + 1;
        }
        return PatternOutcome::NoMatch;
    }

    // The whole line is the subject with from as its start offset, so lookbehind and \b see the
    // text before from; the span is relative to the line start.
    PatternOutcome findInOneLine(const Unit* line, std::size_t count, std::size_t from, PatternSpan& span)
    {
        return findInLine(line, 0, count, span, from);
    }

private:
    // Any compile failure is thrown as std::bad_alloc; the error code and offset are dropped.
    static typename P::Code* compile(const Unit* pattern, std::size_t length, std::uint32_t options)
    {
        int error = 0;
        PCRE2_SIZE at = 0;
        typename P::Code* code = P::compile(pattern, length, options, &error, &at);
        if (!code)
            throw std::bad_alloc();
        P::jit(code);
        return code;
    }

    PatternOutcome findInLine(const Unit* text, std::size_t begin, std::size_t end, PatternSpan& span,
                              std::size_t from = 0)
    {
        // The line is the whole subject, so ^, $ and lookaround stop at its ends; end lies at a
        // '\n' or at count.
        const int rc = P::match(m_line.get(), text + begin, end - begin, from, m_data.get(), m_context.get());
        if (rc == PCRE2_ERROR_NOMATCH)
            return PatternOutcome::NoMatch;
        if (rc < 0)
            return PatternOutcome::Limit;
        const PCRE2_SIZE* vector = P::vector(m_data.get());
        // Offsets are relative to the line: with begin 10 and a vector of {2, 5} the span is {12,
        // 15}.
        span = {begin + vector[0], begin + vector[1]};
        return PatternOutcome::Match;
    }

    // A Limit on any line ends the search there, without trying the lines after it.
    PatternOutcome findLineByLine(const Unit* text, std::size_t count, std::size_t from, PatternSpan& span)
    {
        for (std::size_t begin = from; begin < count;) {
            const std::size_t end = lineEnd(text, begin, count);
            const PatternOutcome outcome = findInLine(text, begin, end, span);
            if (outcome != PatternOutcome::NoMatch)
                return outcome;
            begin = end + 1;
        }
        return PatternOutcome::NoMatch;
    }

    Owned<typename P::Code> m_line;
    // Null for a single-lines pattern, which find takes to mean line by line.
    Owned<typename P::Code> m_lines;
    Owned<typename P::MatchData> m_data;
    Owned<typename P::Context> m_context;
    Owned<typename P::Stack> m_stack;
};

// Both widths are compiled up front, so text of either encoding can be searched without compiling
// again.
struct RegexPattern::Forms
{
    PatternForm<char> narrow;
    PatternForm<char16_t> wide;
};

RegexPattern::RegexPattern(const QString& pattern, bool caseSensitive)
{
    const QByteArray utf8 = pattern.toUtf8();
    // Decided once on the QString, so both forms take the same path for the same pattern.
    const bool singleLines = needsSingleLines(pattern);
    m_forms.reset(new Forms {
        PatternForm<char>(utf8.constData(), static_cast<std::size_t>(utf8.size()), caseSensitive, singleLines),
        PatternForm<char16_t>(reinterpret_cast<const char16_t*>(pattern.utf16()),
                              static_cast<std::size_t>(pattern.size()), caseSensitive, singleLines)});
}

RegexPattern::~RegexPattern() = default;

// The 16-bit form goes first: its offset in UTF-16 units is already a QString index, only clamped
// to the length.
qsizetype RegexPattern::CheckSyntax(const QString& pattern)
{
    std::size_t at = 0;
    if (!PatternForm<char16_t>::compiles(reinterpret_cast<const char16_t*>(pattern.utf16()),
                                         static_cast<std::size_t>(pattern.size()), at))
        return static_cast<qsizetype>(std::min<std::size_t>(at, static_cast<std::size_t>(pattern.size())));
    const QByteArray utf8 = pattern.toUtf8();
    // The 8-bit offset is in bytes: decoding the bytes before it gives the index, so 3 bytes of
    // "é(" become 2 characters.
    if (!PatternForm<char>::compiles(utf8.constData(), static_cast<std::size_t>(utf8.size()), at))
        return QString::fromUtf8(utf8.left(static_cast<qsizetype>(at))).size();
    return -1;
}

// Each width overload goes to the form compiled for it; text must be in that form's encoding.
PatternOutcome RegexPattern::FindInLines(const char* text, std::size_t count, std::size_t from, PatternSpan& span)
{
    return m_forms->narrow.find(text, count, from, span);
}

PatternOutcome RegexPattern::FindInLines(const char16_t* text, std::size_t count, std::size_t from, PatternSpan& span)
{
    return m_forms->wide.find(text, count, from, span);
}

// Unlike FindInLines, from keeps the text before it in the subject rather than cutting the line
// there.
PatternOutcome RegexPattern::FindInLine(const char* line, std::size_t count, std::size_t from, PatternSpan& span)
{
    return m_forms->narrow.findInOneLine(line, count, from, span);
}

PatternOutcome RegexPattern::FindInLine(const char16_t* line, std::size_t count, std::size_t from, PatternSpan& span)
{
    return m_forms->wide.findInOneLine(line, count, from, span);
}
