/*
 * Parses the comma-separated exclusion list once into patterns, then tests each listed entry
 * against them. Names are decoded, and the relative path is built, only when some pattern needs
 * them. ASCII names are matched on their raw bytes.
 */
#include "engine/WalkExclusions.h"

#include "engine/MatchWildcard.h"
#include "engine/SplitList.h"

#include <QFile>

#include <algorithm>

namespace {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

WalkExclusions::WalkExclusions(const QString& list, bool skipHidden) : m_skipHidden(skipHidden)
{
    for (QString item : SplitList(list)) {
        Pattern pattern;
        // For "build/", directoriesOnly is set, the text becomes "build" and onPath stays false.
        // For "/build", onPath stays true after the leading slash is stripped, so the pattern is
        // matched against the whole relative path and hits only the top-level one.
        pattern.directoriesOnly = item.endsWith(u'/');
        while (item.endsWith(u'/'))
            item.chop(1);
        pattern.onPath = item.contains(u'/');
        while (item.startsWith(u'/'))
            item.remove(0, 1);
        // An item made only of slashes, such as "/", is dropped.
        if (item.isEmpty())
            continue;
        // This records whether any pattern needs the path, so isExcluded can skip building it.
        m_anyOnPath = m_anyOnPath || pattern.onPath;
        pattern.text = item;
        m_patterns.push_back(std::move(pattern));
    }
}

// ASCII names are matched on their bytes; the path below the start is put
// together only when a pattern needs it.
bool WalkExclusions::isExcluded(QByteArrayView relativeDirectory, const char* name, bool directory) const
{
    // The hidden test runs before the patterns, on the raw first byte, so a leading '.' excludes
    // the entry whatever the list holds.
    if (m_skipHidden && name[0] == '.')
        return true;
    if (m_patterns.empty())
        return false;
    const QByteArrayView nativeName(name);
    const bool asciiName = isAscii(nativeName);
    // decodedName is built only for a non-ASCII name; ASCII names are matched through
    // QLatin1String on their raw bytes instead.
    const QString decodedName = asciiName ? QString() : QFile::decodeName(name);
    QString path;
    // The path is built once per call, not once per pattern. For example, "src/" followed by
    // "cache" gives "src/cache".
    if (m_anyOnPath) {
        path = isAscii(relativeDirectory) ? QString::fromLatin1(relativeDirectory)
                                          : QFile::decodeName(relativeDirectory.toByteArray());
        path += asciiName ? QString::fromLatin1(nativeName) : decodedName;
    }
    for (const Pattern& pattern : m_patterns) {
        // Patterns ending in '/' are skipped entirely for files.
        if (pattern.directoriesOnly && !directory)
            continue;
        const bool matched = pattern.onPath        ? MatchWildcard(path, pattern.text)
                             : asciiName ? MatchWildcard(QLatin1String(name), pattern.text)
                                         : MatchWildcard(decodedName, pattern.text);
        if (matched)
            return true;
    }
    return false;
}
