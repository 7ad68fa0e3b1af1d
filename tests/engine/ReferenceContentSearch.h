#pragma once

// The content search written plainly, for comparison with CContentMatcher:
// the whole file in memory, each chunk cut out whole and searched with
// std::string::find. Slow and simple on purpose.

#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <string>

struct ReferenceOutcome
{
    bool result = false;
    QString found;
};

namespace reference_detail {

inline std::size_t overlapFor(std::size_t longest)
{
    const std::size_t overlap = std::max<std::size_t>(100, longest > 0 ? longest - 1 : 0);
    return overlap + overlap % 2;
}

inline QString folded(QString text, bool caseSensitive)
{
    if (!caseSensitive) {
        for (QChar& c : text) {
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        }
    }
    return text;
}

// The chunk's text: up to the first zero byte, or as 16-bit units (an odd
// last byte padded with zero) up to the first zero unit; a to z folded.
inline std::string ansiText(const QByteArray& bytes, bool caseSensitive)
{
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    text = text.substr(0, text.find('\0'));
    if (!caseSensitive) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        }
    }
    return text;
}

inline std::u16string wideText(const QByteArray& bytes, bool caseSensitive)
{
    std::u16string text;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const auto unit = static_cast<char16_t>(low | high << 8);
        if (unit == 0)
            break;
        text += unit >= u'a' && unit <= u'z' && !caseSensitive ? static_cast<char16_t>(unit - 32) : unit;
    }
    return text;
}

}  // namespace reference_detail

// content: the file's bytes, its size as the walk saw it; chunkLimit as the
// matcher was made with.
inline ReferenceOutcome ReferenceContentSearch(const QByteArray& content, const QStringList& strings,
                                               bool caseSensitive, bool unicode, std::size_t chunkLimit)
{
    using namespace reference_detail;
    ReferenceOutcome out;
    if (strings.isEmpty()) {
        out.result = true;
        return out;
    }
    std::size_t longestAnsi = 0;
    std::size_t longestWide = 0;
    for (const QString& text : strings) {
        longestAnsi = std::max<std::size_t>(longestAnsi, static_cast<std::size_t>(ToAnsi(folded(text, true)).size()));
        longestWide = std::max<std::size_t>(longestWide, 2 * static_cast<std::size_t>(text.size()));
    }
    const std::size_t ansiOverlap = overlapFor(longestAnsi);
    const std::size_t wideOverlap = overlapFor(longestWide);
    const std::size_t limit = std::max({chunkLimit, std::size_t {101}, 2 * ansiOverlap, 2 * wideOverlap});
    const auto size = static_cast<std::size_t>(content.size());
    const bool chunked = size >= limit;
    const std::size_t chunk = chunked ? limit : size;
    for (std::size_t position = 0, first = 1;; first = 0) {
        const QByteArray data = content.mid(static_cast<qsizetype>(position), static_cast<qsizetype>(chunk));
        if (data.isEmpty())
            break;
        if (first && unicode && data.size() >= 2)
            unicode = data.startsWith("\xff\xfe");
        const QByteArray bytes = data.mid(first && unicode && data.size() >= 2 ? 2 : 0);
        for (const QString& string : strings) {
            const QString needle = folded(string, caseSensitive);
            const bool hit =
                unicode ? wideText(bytes, caseSensitive)
                                  .find(reinterpret_cast<const char16_t*>(needle.utf16()), 0,
                                        static_cast<std::size_t>(needle.size()))
                              != std::u16string::npos
                        : ansiText(bytes, caseSensitive).find(ToAnsi(needle).toStdString()) != std::string::npos;
            if (hit) {
                out.found += (out.result ? ", " : "") + string;
                out.result = true;
            }
        }
        if (!chunked || static_cast<std::size_t>(data.size()) != chunk)
            break;
        position += chunk - (unicode ? wideOverlap : ansiOverlap);
    }
    // The matcher strips trailing commas and blanks of the whole list.
    while (out.found.endsWith(u',') || out.found.endsWith(u' '))
        out.found.chop(1);
    return out;
}
