#pragma once

#include "engine/Constants.h"
#include "engine/DocumentHelper.h"
#include "engine/PieceReader.h"
#include "engine/ReadBuffer.h"
#include "engine/RegexPattern.h"
#include "model/RunEvents.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// Size and modification time of a file as content matching found it open.
struct OpenedFileStatus
{
    std::uint64_t nSize = 0;
    timespec modified{};
    FileIdentity identity;
    bool hardLinked = false;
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
    // Bytes of text each piece of a chunk passes on to the next: the longest
    // string less one unit, so a string cut by a piece border is whole there.
    std::size_t ansiCarry = 0;
    std::size_t wideCarry = 0;
    // Set when the one string is a regular expression.
    std::shared_ptr<RegexPattern> pattern;
};

// Decides which search strings a file contains. Files of at least the chunk
// limit are read in chunks of that size, each next chunk starting 100 bytes
// (or the longest string's length less one, if more) before the end of the
// previous one, so every string is found across a border. A file is read at
// most to the size it had when opened. A chunk streams through one small
// read buffer, kept from file to file, in pieces that share the longest
// string's length less one unit, so the buffer stays at the piece size
// (larger only for strings longer than a quarter of it) whatever the chunk
// limit; the strings as searched are kept while the list stays. One object
// per thread: nothing is shared.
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
    // Bytes read into the buffer at a time: small enough to stay in the
    // processor's cache between the read and the search.
    static constexpr std::size_t PIECE_BYTES = 256 * 1024;

    // chunkLimit must exceed the 100-byte overlap; smaller values are raised
    // to 101. Tests shrink both to reach chunk and piece borders with small
    // files; pieceBytes is raised to an even count of at least 64.
    explicit CContentMatcher(std::size_t chunkLimit = CHUNK_LIMIT, std::size_t pieceBytes = PIECE_BYTES);

    // True when a string was found (at once for an empty list, without
    // opening the file). found: the found strings, unchanged, in list order
    // once per chunk they occur in, joined by ", "; failure: why the file
    // could not be read to its end (ShortRead when the bytes read differ from
    // size), or none. Strings found before a failure stay found. Never throws.
    // statusOnOpen: for a caller that has no size yet. size is then ignored:
    // the open file's own size counts, and it and the modification time are
    // stored there once the file is open (untouched when the open fails).
    bool FindStringsInFile(const QString& path, const QByteArray& nativePath, std::uint64_t size, bool caseSensitive,
                           bool unicode, const QStringList& strings, QString& found, ReadFailure& failure,
                           OpenedFileStatus* statusOnOpen = nullptr);

    std::size_t bufferCapacity() const { return m_buffer.capacity(); }

    // Asked between the pieces of a file's read. A cancelled file counts with
    // what was found in the pieces searched before, without an error.
    void setCancelCheck(PieceReader::CancelCheck check) { m_isCancelled = std::move(check); }

    // With documents on, a file whose first bytes say PDF, zip or gzip is
    // searched in the text the document helper extracts (its own process,
    // started with the first such file and kept for the next). A failed
    // extraction is the file's failure; a zip or gzip that holds no document
    // is searched in its bytes as always. A name that claims a document
    // (HasDocumentExtension) without holding one is searched in its bytes
    // and reported as no document.
    void setDocumentSearch(bool documents) { m_documents = documents; }

    // With patterns on, the one string is a regular expression (RegexPattern,
    // valid by CheckSyntax) found within a line. Pieces then pass on their
    // last, unfinished line instead of a fixed carry, so a line longer than
    // half a piece, or cut by a chunk border, is searched in parts. A file
    // that hits a limit of the expression engine fails with PatternLimit.
    void setPatternSearch(bool patterns) { m_patterns = patterns; }

private:
    DocumentHelper& documentHelper();
    // Prepared once per list of strings rather than once per file.
    const SearchNeedles& needlesFor(const QStringList& strings, bool caseSensitive);

    std::size_t m_chunkLimit;
    std::size_t m_pieceBytes;
    ReadBuffer m_buffer;
    SearchNeedles m_needles;
    // Per string: found in the chunk being searched.
    std::vector<char> m_chunkHits;
    PieceReader::CancelCheck m_isCancelled;
    bool m_documents = false;
    bool m_patterns = false;
    std::unique_ptr<DocumentHelper> m_documentHelper;
};
