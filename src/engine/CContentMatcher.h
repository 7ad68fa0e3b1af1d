#pragma once

#include "engine/Constants.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Decides which search strings a file contains. Keeps one read buffer from
// file to file (at most chunk limit + 2 bytes).
class CContentMatcher
{
public:
    explicit CContentMatcher(std::size_t chunkLimit = CHUNK_LIMIT);

    // True when a string was found (at once for an empty list, without
    // opening the file). found: the found strings joined by ", "; error: a
    // German message or empty. Never throws.
    bool FindStringsInFile(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                           bool caseSensitive, bool unicode, const QStringList& strings,
                           QString& found, QString& error);

private:
    std::size_t m_chunkLimit;
    std::vector<char> m_buffer;
};
