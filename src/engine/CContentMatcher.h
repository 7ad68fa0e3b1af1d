#pragma once

#include "engine/Constants.h"
#include "engine/PieceReader.h"
#include "engine/ReadBuffer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Size and modification time of a file as content matching found it open.
struct OpenedFileStatus
{
    std::uint64_t nSize = 0;
    timespec modified{};
};

// The search strings as they are looked for: folded unless the case counts,
// as UTF-16 units and converted to the locale's 8-bit set.
struct SearchNeedles
{
    QStringList strings;
    bool caseSensitive = false;
    std::vector<std::string> ansi;
    std::vector<std::u16string> wide;
    // Bytes each chunk shares with the next, for 8-bit and for UTF-16 text:
    // enough for the longest string to be found across a border, at least
    // 100, even so that UTF-16 units stay aligned.
    std::size_t ansiOverlap = 0;
    std::size_t wideOverlap = 0;
};

// Decides which search strings a file contains. Files of at least the chunk
// limit are read in chunks of that size, each next chunk starting 100 bytes
// (or the longest string's length less one, if more) before the end of the
// previous one, so every string is found across a border. A file is read at
// most to the size it had when opened. Keeps one read buffer from file to
// file (at most chunk limit + 2 bytes), and the strings as searched while
// the list stays.
//
// A file that begins FF FE is searched as UTF-16LE when unicode is set; else
// the strings are converted to the locale's 8-bit set. The text of a chunk
// ends at its first zero byte (zero unit in UTF-16). Without caseSensitive
// only a to z fold.
//
// Symbolic links: the caller never passes one (a link is no result and no
// error there); a path that reaches a directory or a special file fails as
// access denied without blocking.
class CContentMatcher
{
public:
    // chunkLimit must exceed the 100-byte overlap; smaller values are raised
    // to 101. Tests shrink it to reach chunk borders with small files.
    explicit CContentMatcher(std::size_t chunkLimit = CHUNK_LIMIT);

    // True when a string was found (at once for an empty list, without
    // opening the file). found: the found strings, unchanged, in list order
    // once per chunk they occur in, joined by ", "; error: a German message,
    // "Lesefehler" when the bytes read differ from size, or empty. Strings
    // found before a failure stay found. Never throws.
    // statusOnOpen: for a caller that has no size yet. size is then ignored:
    // the open file's own size counts, and it and the modification time are
    // stored there once the file is open (untouched when the open fails).
    bool FindStringsInFile(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                           bool caseSensitive, bool unicode, const QStringList& strings,
                           QString& found, QString& error, OpenedFileStatus* statusOnOpen = nullptr);

    std::size_t bufferCapacity() const { return m_buffer.capacity(); }

    // Asked between the pieces of a file's read. A cancelled file counts with
    // what was found in the chunks searched before, without an error.
    void setCancelCheck(PieceReader::CancelCheck check) { m_isCancelled = std::move(check); }

private:
    // Prepared once per list of strings rather than once per file.
    const SearchNeedles& needlesFor(const QStringList& strings, bool caseSensitive);

    std::size_t m_chunkLimit;
    ReadBuffer m_buffer;
    SearchNeedles m_needles;
    PieceReader::CancelCheck m_isCancelled;
};
