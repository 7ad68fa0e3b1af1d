#include "engine/CContentMatcher.h"

#include "engine/DocumentExtension.h"
#include "engine/TextSearch.h"
#include "platform/DocumentFormat.h"
#include "platform/CodePage.h"
#include "platform/FileError.h"
#include "platform/SharedReadFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::size_t OVERLAP = 100;
constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;

QString foldedCopy(const QString& text, bool caseSensitive)
{
    QString copy = text;
    if (!caseSensitive)
        FoldAsciiLetters(reinterpret_cast<char16_t*>(copy.data()), static_cast<std::size_t>(copy.size()));
    return copy;
}

// The search of one file, chunk by chunk and piece by piece: the strings as
// searched, which of them the current chunk holds, the found text so far.
class FileSearch
{
public:
    FileSearch(const SearchNeedles& needles, bool unicode, std::vector<char>& chunkHits, QString& found)
        : m_needles(needles), m_unicode(unicode), m_hits(chunkHits), m_found(found)
    {
    }
    // Pattern search: the longest unfinished line a piece passes on.
    void setMaxTail(std::size_t bytes) { m_maxTail = bytes; }

    // On the first piece of the file: settles the mode by the byte order mark
    // and returns where the text starts.
    std::size_t Begin(const char* data, std::size_t bytes);
    // Bytes the next chunk shares with this one, once the mode is settled.
    std::size_t Overlap() const { return m_unicode ? m_needles.wideOverlap : m_needles.ansiOverlap; }
    // Bytes of text a piece passes on to the next piece of its chunk.
    std::size_t Carry() const
    {
        if (m_needles.pattern)
            return m_tail;
        return m_unicode ? m_needles.wideCarry : m_needles.ansiCarry;
    }

    void BeginChunk();
    // Searches bytes at text (followed by two zero bytes); the first carried
    // of them were searched with the piece before.
    // False once the rest of the chunk needs no search: its text ended or it
    // holds every string.
    bool SearchPiece(const char* text, std::size_t bytes, std::size_t carried);
    // Pattern search: the chunk ended; searches the unfinished line its last
    // piece passed on (carried bytes at buffer, room for two more).
    void EndText(char* buffer, std::size_t carried);
    bool hitLimit() const { return m_limit; }
    // Lists the strings the chunk holds, in list order.
    void EndChunk();
    bool anyFound() const { return m_anyFound; }

private:
    template <typename Unit>
    bool scan(const Unit* text, std::size_t units, std::size_t carried,
              const std::vector<std::basic_string<Unit>>& needles);
    template <typename Unit>
    bool scanLines(const Unit* text, std::size_t bytes, bool final);
    bool searchLines(const char* text, std::size_t bytes, bool final);

    const SearchNeedles& m_needles;
    bool m_unicode;
    std::vector<char>& m_hits;
    std::size_t m_missing = 0;
    QString& m_found;
    bool m_anyFound = false;
    std::size_t m_maxTail = 0;
    std::size_t m_tail = 0;
    bool m_limit = false;
};

std::size_t FileSearch::Begin(const char* data, std::size_t bytes)
{
    std::size_t start = 0;
    // With fewer than two bytes there is no room for a mark: the mode stays.
    if (m_unicode && bytes >= 2) {
        const auto first = static_cast<char16_t>(static_cast<unsigned char>(data[0])
                                                  | static_cast<unsigned char>(data[1]) << 8);
        if (first == BYTE_ORDER_MARK)
            start = 2;
        else
            m_unicode = false;
    }
    return start;
}

void FileSearch::BeginChunk()
{
    m_hits.assign(static_cast<std::size_t>(m_needles.strings.size()), 0);
    m_missing = m_hits.size();
}

bool FileSearch::SearchPiece(const char* text, std::size_t bytes, std::size_t carried)
{
    if (m_needles.pattern)
        return searchLines(text, bytes, false);
    // An odd last byte pairs with the first terminating zero; carried bytes
    // are whole units.
    if (m_unicode)
        return scan(reinterpret_cast<const char16_t*>(text), (bytes + 1) / 2, carried / 2, m_needles.wide);
    return scan(text, bytes, carried, m_needles.ansi);
}

void FileSearch::EndText(char* buffer, std::size_t carried)
{
    if (!m_needles.pattern || carried == 0 || m_missing == 0 || m_limit)
        return;
    buffer[carried] = buffer[carried + 1] = 0;
    searchLines(buffer, carried, true);
}

bool FileSearch::searchLines(const char* text, std::size_t bytes, bool final)
{
    if (m_unicode)
        return scanLines(reinterpret_cast<const char16_t*>(text), bytes, final);
    return scanLines(text, bytes, final);
}

// Searches the whole lines of the text and keeps its unfinished last line
// for the next piece; all of it once the text ends (final, or a zero unit).
template <typename Unit>
bool FileSearch::scanLines(const Unit* text, std::size_t bytes, bool final)
{
    // An odd last byte pairs with the first terminating zero.
    const std::size_t units = (bytes + sizeof(Unit) - 1) / sizeof(Unit);
    const std::size_t length = TextLength(text, units);
    const bool ended = final || length < units;
    std::size_t end = length;
    if (!ended) {
        while (end > 0 && text[end - 1] != Unit('\n'))
            --end;
        if ((length - end) * sizeof(Unit) > m_maxTail)
            end = length;
    }
    PatternSpan span;
    const PatternOutcome outcome = m_needles.pattern->FindInLines(text, end, 0, span);
    if (outcome == PatternOutcome::Match) {
        m_hits[0] = 1;
        m_missing = 0;
    }
    m_limit = outcome == PatternOutcome::Limit;
    m_tail = bytes - end * sizeof(Unit);
    return !ended && m_missing > 0 && !m_limit;
}

void FileSearch::EndChunk()
{
    for (std::size_t i = 0; i < m_hits.size(); ++i) {
        if (m_hits[i]) {
            m_found += m_needles.strings[static_cast<qsizetype>(i)];
            m_found += QLatin1String(", ");
            m_anyFound = true;
        }
    }
}

template <typename Unit>
bool FileSearch::scan(const Unit* text, std::size_t units, std::size_t carried,
                      const std::vector<std::basic_string<Unit>>& needles)
{
    // The carried units hold no zero, or the chunk's text had ended before.
    const std::size_t length = carried + TextLength(text + carried, units - carried);
    // The needles are folded; the text is compared folded, not folded in place.
    bool (*contains)(const Unit*, std::size_t, const Unit*, std::size_t, SimdLevel) = ContainsText;
    if (!m_needles.caseSensitive)
        contains = ContainsFoldedText;
    for (std::size_t i = 0; i < needles.size(); ++i) {
        if (!m_hits[i] && contains(text, length, needles[i].data(), needles[i].size(), HostSimdLevel())) {
            m_hits[i] = 1;
            --m_missing;
        }
    }
    return length == units && m_missing > 0;
}

// Streams one chunk of up to chunk bytes through the buffer (room for
// piece + 2 bytes) and returns the bytes read. Consecutive pieces share the
// carry, so a string cut by a piece border is whole in the next piece. Once
// the rest of the chunk needs no search, its pieces are only read (for the
// count of bytes and the position of the next chunk). A cancel keeps what
// the pieces before it found.
std::uint64_t searchChunk(PieceReader& reader, char* buffer, std::size_t piece, std::uint64_t chunk,
                          bool fileStart, FileSearch& search)
{
    search.BeginChunk();
    std::uint64_t done = 0;
    std::size_t carried = 0;
    bool searching = true;
    while (done < chunk) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(piece - carried, chunk - done));
        const std::size_t n = reader.Read(buffer + carried, want);
        done += n;
        if (n == 0 || reader.isCancelled())
            break;
        if (searching) {
            // Ends the data both as an 8-bit and as a 16-bit string.
            buffer[carried + n] = buffer[carried + n + 1] = 0;
            const std::size_t start = fileStart && done == n ? search.Begin(buffer, n) : 0;
            const std::size_t bytes = carried + n - start;
            searching = search.SearchPiece(buffer + start, bytes, carried);
            carried = searching ? std::min(search.Carry(), bytes) : 0;
            std::memmove(buffer, buffer + start + bytes - carried, carried);
        }
        if (n < want)
            break;
    }
    if (searching)
        search.EndText(buffer, carried);
    search.EndChunk();
    return done;
}

// Reads and searches chunk by chunk; returns the total of bytes read, each
// overlap counted once.
std::uint64_t searchChunks(SharedReadFile& file, PieceReader& reader, char* buffer, std::size_t piece,
                           std::size_t chunk, bool chunked, FileSearch& search)
{
    std::uint64_t total = 0;
    for (bool first = true;; first = false) {
        const std::uint64_t n = searchChunk(reader, buffer, piece, chunk, first, search);
        total += n;
        if (!chunked || n != chunk || reader.isCancelled())
            break;
        file.SeekFromCurrent(-static_cast<std::int64_t>(search.Overlap()));
        total -= search.Overlap();
    }
    return total;
}

// A document's text is one chunk in memory.
void searchText(std::string& text, FileSearch& search)
{
    const std::size_t bytes = text.size();
    // Ends the text both as an 8-bit and as a 16-bit string.
    text.append(2, '\0');
    search.BeginChunk();
    const std::size_t start = search.Begin(text.data(), bytes);
    if (search.SearchPiece(text.data() + start, bytes - start, 0))
        search.EndText(text.data() + bytes - search.Carry(), search.Carry());
    search.EndChunk();
}

ReadFailure documentFailure(const DocumentText& document)
{
    if (document.failure == DocumentFailure::Unreadable)
        return ReadFailure::fromErrno(document.osError);
    return ReadFailure::fromDocument(document.failure, document.limit);
}

bool isDocumentFormat(SharedReadFile& file)
{
    char head[CONTAINER_HEAD_BYTES];
    const std::size_t bytes = file.ReadHead(head, sizeof head);
    return SniffContainerFormat(std::string_view(head, bytes)) != ContainerFormat::Unknown;
}

// True when the file was settled as a document (searched, failed or
// cancelled); false: search its bytes, failure set when its name claimed a
// document it does not hold.
bool searchDocument(SharedReadFile& file, const QString& path, DocumentHelper& helper,
                    const PieceReader::CancelCheck& isCancelled, FileSearch& search, ReadFailure& failure)
{
    DocumentText document;
    if (isDocumentFormat(file)) {
        document = helper.Extract(file.Descriptor(), isCancelled);
        // The helper read through the same open file.
        file.Rewind();
    } else {
        document.failure = DocumentFailure::NotDocument;
    }
    if (document.failure == DocumentFailure::NotDocument) {
        if (HasDocumentExtension(path))
            failure = ReadFailure::fromDocument(DocumentFailure::NotDocument);
        return false;
    }
    if (document.isFailed())
        failure = documentFailure(document);
    else if (!document.cancelled)
        searchText(document.text, search);
    return true;
}

// A string of L bytes is cut by a border only when a chunk ends inside it,
// so L - 1 shared bytes suffice; even, so UTF-16 units stay aligned.
std::size_t overlapFor(std::size_t longest)
{
    const std::size_t overlap = std::max(OVERLAP, longest > 0 ? longest - 1 : 0);
    return overlap + overlap % 2;
}

void removeTrailingSeparators(QString& found)
{
    qsizetype end = found.size();
    while (end > 0 && (found[end - 1] == u',' || found[end - 1] == u' '))
        --end;
    found.truncate(end);
}

bool finish(const FileSearch& search, QString& found)
{
    if (search.anyFound())
        removeTrailingSeparators(found);
    return search.anyFound();
}

}  // namespace

const SearchNeedles& CContentMatcher::needlesFor(const QStringList& strings, bool caseSensitive)
{
    if (strings == m_needles.strings && caseSensitive == m_needles.caseSensitive
        && m_patterns == (m_needles.pattern != nullptr))
        return m_needles;
    m_needles = SearchNeedles {strings, caseSensitive, {}, {}, 0, 0, 0, 0, {}};
    if (m_patterns) {
        m_needles.pattern = std::make_shared<RegexPattern>(strings.join(QLatin1Char(',')), caseSensitive);
        m_needles.ansiOverlap = m_needles.wideOverlap = OVERLAP;
        return m_needles;
    }
    std::size_t longestAnsi = 0;
    std::size_t longestWide = 0;
    for (const QString& text : strings) {
        const QString folded = foldedCopy(text, caseSensitive);
        m_needles.wide.emplace_back(reinterpret_cast<const char16_t*>(folded.utf16()),
                                    static_cast<std::size_t>(folded.size()));
        const QByteArray bytes = ToAnsi(folded);
        m_needles.ansi.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        longestAnsi = std::max(longestAnsi, m_needles.ansi.back().size());
        longestWide = std::max(longestWide, 2 * m_needles.wide.back().size());
    }
    m_needles.ansiOverlap = overlapFor(longestAnsi);
    m_needles.wideOverlap = overlapFor(longestWide);
    m_needles.ansiCarry = longestAnsi > 0 ? longestAnsi - 1 : 0;
    m_needles.wideCarry = longestWide > 0 ? longestWide - 2 : 0;
    return m_needles;
}

CContentMatcher::CContentMatcher(std::size_t chunkLimit, std::size_t pieceBytes)
    : m_chunkLimit(std::max(chunkLimit, OVERLAP + 1)),
      m_pieceBytes(std::max<std::size_t>(pieceBytes + pieceBytes % 2, 64)),
      m_buffer(m_pieceBytes + 2)
{
}

bool CContentMatcher::FindStringsInFile(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                                        bool caseSensitive, bool unicode, const QStringList& strings, QString& found,
                                        ReadFailure& failure, OpenedFileStatus* statusOnOpen)
{
    found.clear();
    failure = {};
    if (strings.isEmpty())
        return true;
    const SearchNeedles& needles = needlesFor(strings, caseSensitive);
    FileSearch search(needles, unicode, m_chunkHits, found);
    search.setMaxTail(m_pieceBytes / 2);
    // Each chunk must reach past the shared bytes, and stay even for UTF-16;
    // each piece past what it carries over.
    const std::size_t chunkLimit = std::max({m_chunkLimit, 2 * needles.ansiOverlap, 2 * needles.wideOverlap});
    const std::size_t piece = std::max({m_pieceBytes, 4 * needles.ansiCarry + 4, 4 * needles.wideCarry + 4});
    try {
        SharedReadFile file;
        file.Open(nativePath, path);
        if (statusOnOpen) {
            *statusOnOpen = {file.Size(), file.ModifiedTime(), file.Identity(), file.isHardLinked()};
            size = file.Size();
        }
        if (m_documents && searchDocument(file, path, documentHelper(), m_isCancelled, search, failure)) {
            if (search.hitLimit())
                failure.kind = ReadFailure::Kind::PatternLimit;
            return finish(search, found);
        }
        const bool chunked = size >= chunkLimit;
        const std::size_t chunk = chunked ? chunkLimit : static_cast<std::size_t>(size);
        char* buffer = m_buffer.Reserve(std::min(chunk, piece) + 2);
        PieceReader reader(file, m_isCancelled, piece);
        const std::uint64_t total = searchChunks(file, reader, buffer, piece, chunk, chunked, search);
        if (search.hitLimit())
            failure.kind = ReadFailure::Kind::PatternLimit;
        else if (total != size && !reader.isCancelled())
            failure.kind = ReadFailure::Kind::ShortRead;
    } catch (const CFileException& exception) {
        failure = ReadFailure::fromException(exception);
    } catch (const std::bad_alloc&) {
        failure.kind = ReadFailure::Kind::OutOfMemory;
    }
    return finish(search, found);
}

DocumentHelper& CContentMatcher::documentHelper()
{
    if (!m_documentHelper)
        m_documentHelper = std::make_unique<DocumentHelper>();
    return *m_documentHelper;
}
