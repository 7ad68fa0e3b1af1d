#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Seeded text of lower-case words, capitalised now and then, with blanks and
// line breaks: letter frequencies near those of source code and prose, and
// without the words the benchmarks search for.
inline QByteArray BenchText(std::size_t bytes)
{
    static const char letters[] = "etaoinshrdlcumwfgypbvkjxqz";
    QByteArray text;
    text.reserve(static_cast<qsizetype>(bytes));
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    while (static_cast<std::size_t>(text.size()) < bytes) {
        const int length = 2 + static_cast<int>(next() >> 29);
        for (int i = 0; i < length; ++i) {
            // Skewed towards the frequent letters.
            const std::uint32_t r = next() >> 24;
            char c = letters[(r * r * 26) >> 16];
            if (i == 0 && (next() >> 28) == 0)
                c = static_cast<char>(c - 0x20);
            text += c;
        }
        text += (next() >> 28) == 0 ? '\n' : ' ';
    }
    text.truncate(static_cast<qsizetype>(bytes));
    // The searched words must not occur, in any case, so every search scans
    // the whole text.
    const QByteArray lower = text.toLower();
    for (const char* word : {"demo", "test"}) {
        for (qsizetype at = lower.indexOf(word); at >= 0; at = lower.indexOf(word, at + 1))
            text[at + 2] = 'x';
    }
    return text;
}

// The same text as UTF-16LE units.
inline QString BenchWideText(std::size_t units)
{
    return QString::fromLatin1(BenchText(units));
}
