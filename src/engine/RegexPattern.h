#pragma once

#include <QString>

#include <cstddef>
#include <memory>

// Where a pattern search stopped: no match, a match, or a limit of the
// regular expression engine (match steps, depth, heap, JIT stack).
enum class PatternOutcome : unsigned char { NoMatch, Match, Limit };

// A match as code units from the start of the text searched.
struct PatternSpan
{
    std::size_t start = 0;
    std::size_t end = 0;
};

// One regular expression (PCRE2 with JIT) compiled for 8-bit text as UTF-8
// with invalid sequences allowed, and for UTF-16LE text. Matches lie within
// a line, as grep finds them: a line ends before '\n'. Not shared between
// threads: it holds the match data.
class RegexPattern
{
public:
    // Compiles both forms; a pattern that CheckSyntax accepts always
    // compiles. Throws std::bad_alloc.
    RegexPattern(const QString& pattern, bool caseSensitive);
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    // -1 when the pattern compiles; else the index of the character in the
    // pattern where it fails (the pattern's length: it ended too soon).
    static qsizetype CheckSyntax(const QString& pattern);

    // The first match within a line of text[from, count). The text holds
    // whole lines; its last line need not end with '\n'.
    PatternOutcome FindInLines(const char* text, std::size_t count, std::size_t from, PatternSpan& span);
    PatternOutcome FindInLines(const char16_t* text, std::size_t count, std::size_t from, PatternSpan& span);

    // The next match in one line (no '\n' in it) at or after from, which
    // is a character's start; the whole line is the pattern's subject.
    PatternOutcome FindInLine(const char* line, std::size_t count, std::size_t from, PatternSpan& span);
    PatternOutcome FindInLine(const char16_t* line, std::size_t count, std::size_t from, PatternSpan& span);

private:
    struct Forms;
    std::unique_ptr<Forms> m_forms;
};
