/*
 * Checks CContentMatcher::FindStringsInFile, which searches a file for a list of strings and
 * returns those found, joined by ", ", in list order within a chunk and chunk by chunk. Files are
 * read in chunks of at most the limit, overlapping by 100 bytes or by the longest string's length
 * if that is more, and each chunk streams through the buffer in pieces. A chunk's text ends at its
 * first zero byte, or at a zero unit in UTF-16, which a little-endian mark selects when unicode is
 * set. ChunkedMatcherTest puts borders into small files with a 1000-byte limit, and
 * ReferenceContentSearch gives the expected answers for the piece and random tests.
 */
#include "engine/CContentMatcher.h"
#include "document/RunTexts.h"
#include "platform/COleDateTime.h"

#include "ReferenceContentSearch.h"

#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>

#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Little-endian units, low byte first, after the FF FE mark when mark is true.
QByteArray utf16le(const QString& text, bool mark = true)
{
    QByteArray bytes = mark ? QByteArray("\xff\xfe", 2) : QByteArray();
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xff);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

// The error row a failure gives in the content phase; empty for none.
QString errorText(const QString& path, const ReadFailure& failure)
{
    return failure.isFailed() ? RunErrorText({path, {}, RunError::Stage::Content, failure}) : QString();
}

struct Outcome {
    bool result = false;
    QString found;
    QString error;  // the error row's text
};

class CContentMatcherTest : public ::testing::Test
{
protected:
    // size -1: the file's own size.
    Outcome search(CContentMatcher& matcher, const QString& path, const QStringList& strings,
                   bool caseSensitive = true, bool unicode = false, std::int64_t size = -1)
    {
        // A size of -1 takes the file's size now, so the walk size matches the file.
        const std::uint64_t walkSize = size >= 0 ? static_cast<std::uint64_t>(size)
                                                 : static_cast<std::uint64_t>(QFile(path).size());
        Outcome out;
        out.found = "stale";
        // found and failure start with values the call must replace, so a stale find or error
        // would show.
        ReadFailure failure = ReadFailure::fromErrno(EIO);
        out.result = matcher.FindStringsInFile(path, QFile::encodeName(path), walkSize, caseSensitive, unicode, strings,
                                               out.found, failure);
        out.error = errorText(path, failure);
        return out;
    }

    Outcome search(const QByteArray& content, const QStringList& strings, bool caseSensitive = true,
                   bool unicode = false)
    {
        // Every row writes its content to the same file name.
        return search(matcher, tree.file("content.bin", content), strings, caseSensitive, unicode);
    }

    TempTree tree;
    CContentMatcher matcher;
};

TEST_F(CContentMatcherTest, FindsStringsInSmallFiles)
{
    // Inside one chunk, found strings follow the list's order, and a string that is part of
    // another is reported as well, in the case it was given. Folding without case maps only a-z,
    // so in 8-bit text äbc matches äBC but not ÄBC. A string's trailing comma and blank are
    // dropped, so "a, " is reported as a.
    const struct {
        const char* name;
        QByteArray content;
        QStringList strings;
        bool caseSensitive;
        bool unicode;
        bool result;
        QString found;
    } rows[] = {
        {"empty file", "", {"a"}, true, false, false, ""},
        {"list order Demo, Test", "xx Test yy Demo", {"Demo", "Test"}, true, false, true, "Demo, Test"},
        {"list order Test, Demo", "xx Test yy Demo", {"Test", "Demo"}, true, false, true, "Test, Demo"},
        {"substring of a found string", "Test", {"Test", "es", "nope"}, true, false, true, "Test, es"},
        {"case-sensitive misses", "TEST", {"Test"}, true, false, false, ""},
        {"case folded", "tEsT", {"Test"}, false, false, true, "Test"},
        {"found string keeps its case", "TEST", {"tesT"}, false, false, true, "tesT"},
        {"umlaut folding: only a-z fold", "x äBC", {"äbc"}, false, false, true, "äbc"},
        {"umlaut folding: Ä stays Ä", "x ÄBC", {"äbc"}, false, false, false, ""},
        {"text ends at the first zero byte", QByteArray("0123456789\0Test", 15), {"789", "Test"}, true, false, true,
         "789"},
        {"UTF-16 with mark", utf16le("a Test"), {"Test"}, true, true, true, "Test"},
        {"UTF-16 case folded", utf16le("a Test"), {"tEST"}, false, true, true, "tEST"},
        {"UTF-16 umlauts", utf16le("ÄBC äBC"), {"äbc", "Äbc"}, false, true, true, "äbc, Äbc"},
        {"UTF-16 mark is not text", utf16le("Test"), {QString(QChar(0xfeff)) + "T"}, true, true, false, ""},
        {"UTF-16 ends at a zero unit", utf16le(QString("ab") + QChar(0) + "Test"), {"Test", "ab"}, true, true, true,
         "ab"},
        {"UTF-16 zero byte is no end", utf16le(QString("a") + QChar(0x0100) + "Test"), {"Test"}, true, true, true,
         "Test"},
        {"UTF-16 odd length keeps its last byte", utf16le("Te").left(5), {"Te"}, true, true, true, "Te"},
        {"UTF-16 byte match off a unit boundary", QByteArray("\xff\xfe" "AT\0e\0B", 8), {"Te"}, true, true, false, ""},
        {"UTF-16 file read as 8-bit", utf16le("Test"), {"Te"}, true, false, false, ""},
        {"UTF-16 file read as 8-bit: mark and first letter", utf16le("Test"), {"T"}, true, false, true, "T"},
        {"no mark with unicode: 8-bit", "Test", {"Test"}, true, true, true, "Test"},
        {"big-endian mark is 8-bit", "\xfe\xff" "Test", {"Test"}, true, true, true, "Test"},
        {"UTF-8 mark is 8-bit", "\xef\xbb\xbf" "Test", {"Test"}, true, true, true, "Test"},
        {"one byte stays in UTF-16 mode", "A", {"A"}, true, true, true, "A"},
        {"8-bit search uses UTF-8", "Grüße", {"Grüße", "Gr\u00fc"}, true, false, true, "Grüße, Grü"},
        {"trailing comma and blank of a string go", "a, b", {"a, "}, true, false, true, "a"},
    };
    // In UTF-16 the mark is not text, and matches count only at unit boundaries. A zero unit ends
    // the text, but a zero byte inside a unit does not, and an odd last byte is kept. Read as
    // 8-bit, the same UTF-16 file ends at its first zero byte, right after the mark and T, so T is
    // found and Te is not. Without the FF FE mark, unicode mode reads the bytes as 8-bit.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome out = search(row.content, row.strings, row.caseSensitive, row.unicode);
        EXPECT_EQ(out.result, row.result);
        EXPECT_EQ(out.found, row.found);
        EXPECT_EQ(out.error, QString());
    }
}

TEST_F(CContentMatcherTest, EmptyListNeverOpensTheFile)
{
    // With an empty list the file is never opened: a missing path gives success, no find and no
    // error.
    const Outcome out = search(matcher, tree.path("missing"), {});
    EXPECT_TRUE(out.result);
    EXPECT_TRUE(out.found.isEmpty());
    EXPECT_TRUE(out.error.isEmpty());
}

TEST_F(CContentMatcherTest, FailuresBecomeGermanErrorRows)
{
    const QString locked = tree.file("locked.txt", "Test");
    const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    tree.dir("folder");
    tree.fifo("pipe");
    tree.file("target.txt", "Test");
    tree.symlink("link.txt", "target.txt");
    tree.symlink("zero", "/dev/zero");
    // A path component of 1100 characters, so the message has to be cut.
    const QString longPath = tree.path(QString(1100, 'n') + "/x");
    const struct {
        const char* name;
        QString path;
        QString error;
    } rows[] = {
        {"missing", tree.path("missing"), tree.path("missing") + " wurde nicht gefunden."},
        {"locked", locked, "Freigabeverletzung beim Zugriff auf " + locked + "."},
        {"directory", tree.path("folder"), "Zugriff auf " + tree.path("folder") + " wurde verweigert."},
        {"FIFO never blocks", tree.path("pipe"), "Zugriff auf " + tree.path("pipe") + " wurde verweigert."},
        {"link swapped in is not followed", tree.path("link.txt"),
         tree.path("link.txt") + " enthält eine falsche Pfadangabe."},
        {"link to a device is not opened", tree.path("zero"), tree.path("zero") + " enthält eine falsche Pfadangabe."},
        {"message cut to 999 characters", longPath, (longPath + " enthält eine falsche Pfadangabe.").left(999)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Walk size 4, the length of the files that hold Test.
        const Outcome out = search(matcher, row.path, {"Test"}, true, false, 4);
        EXPECT_FALSE(out.result);
        EXPECT_TRUE(out.found.isEmpty());
        EXPECT_EQ(out.error, row.error);
    }
    ::close(holder);
}

TEST_F(CContentMatcherTest, UnreadableFileIsAccessDenied)
{
    const QString path = tree.file("secret.txt", "Test");
    tree.setMode("secret.txt", 0000);
    // Mode 0000 is tried unprivileged, since a privileged process could still open the file.
    EXPECT_TRUE(RunUnprivileged([&] {
        const Outcome out = search(matcher, path, {"Test"});
        return !out.result && out.error == "Zugriff auf " + path + " wurde verweigert.";
    }));
}

TEST_F(CContentMatcherTest, SizeFromTheWalkBoundsTheRead)
{
    // The file has 13 bytes. A walk size of 4 searches only the first 4, so only Demo is found and
    // nothing fails. A walk size of 40 reads all 13 and finds both strings, yet reports Lesefehler
    // for the missing bytes while still returning true.
    const QString path = tree.file("changed.txt", "Demo and Test");
    const struct {
        const char* name;
        std::int64_t walkSize;
        bool result;
        QString found;
        QString error;
    } rows[] = {
        {"grown: only the old size is searched", 4, true, "Demo", ""},
        {"shrunk: what was read counts", 40, true, "Demo, Test", "Lesefehler"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome out = search(matcher, path, {"Demo", "Test"}, true, false, row.walkSize);
        EXPECT_EQ(out.result, row.result);
        EXPECT_EQ(out.found, row.found);
        EXPECT_EQ(out.error, row.error);
    }
    // With nothing found and a short read, the call returns false and still reports Lesefehler.
    const Outcome none = search(matcher, path, {"absent"}, true, false, 40);
    EXPECT_FALSE(none.result);
    EXPECT_EQ(none.error, "Lesefehler");
}

// Chunk borders with a 1000-byte limit: chunks start at 0, 900, 1800, ...
class ChunkedMatcherTest : public CContentMatcherTest
{
protected:
    // Dots, so no string and no zero byte turn up by chance.
    static QByteArray filler(int size) { return QByteArray(size, '.'); }

    // bytes with text written over them at offset.
    static QByteArray placed(QByteArray bytes, int offset, const QByteArray& text)
    {
        bytes.replace(offset, text.size(), text);
        return bytes;
    }

    CContentMatcher small{1000};
};

TEST_F(ChunkedMatcherTest, ChunkBordersAndOverlap)
{
    // hundred is 100 bytes; placed at 901 it runs to 1000, past the first chunk's last byte at
    // 999, yet lies whole in the chunk from 900.
    const QByteArray hundred = QByteArray(99, 'M') + 'X';
    // long120 is 120 bytes, so the overlap grows to 120 and the second chunk starts at 880: at 890
    // the string lies only in the second chunk, at 880 in both.
    const QByteArray long120 = QByteArray(119, 'L') + 'E';
    const struct {
        const char* name;
        QByteArray content;
        QStringList strings;
        bool caseSensitive;
        QString found;
    } rows[] = {
        {"below the limit: one chunk", placed(filler(999), 990, "Test"), {"Test"}, true, "Test"},
        {"across the first border", placed(filler(1500), 998, "Test"), {"Test"}, true, "Test"},
        {"inside the overlap: listed per chunk", placed(filler(1500), 950, "Test"), {"Test"}, true, "Test, Test"},
        {"in two chunks, list order per chunk", placed(placed(filler(2000), 10, "Demo"), 1500, "Test"),
         {"Test", "Demo"}, true, "Demo, Test"},
        {"100 bytes across a border are found", placed(filler(1500), 901, hundred), {hundred}, true, hundred},
        {"longer strings across a border are found", placed(filler(1500), 890, long120), {long120}, true, long120},
        {"longer strings in their larger overlap: per chunk", placed(filler(1500), 880, long120), {long120, "Test"},
         true, long120 + ", " + long120},
        {"exactly the limit: a full chunk and its overlap", placed(filler(1000), 996, "Test"), {"Test"}, true,
         "Test, Test"},
        {"zero byte ends only its chunk", placed(placed(filler(1500), 10, QByteArray(1, '\0')), 1200, "Test"),
         {"Test"}, true, "Test"},
        {"folding in every chunk", placed(placed(filler(2000), 5, "demo"), 1900, "DeMo"), {"Demo"}, false,
         "Demo, Demo"},
    };
    // A file of exactly 1000 bytes still gets a second chunk from 900, so Test at 996 is listed
    // twice. A zero byte at 10 ends only the first chunk's text, leaving Test at 1200 to the
    // second.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome out = search(small, tree.file("chunked.bin", row.content), row.strings, row.caseSensitive);
        EXPECT_EQ(out.found, row.found);
        EXPECT_EQ(out.result, !row.found.isEmpty());
        EXPECT_EQ(out.error, QString());
    }
}

TEST_F(ChunkedMatcherTest, Utf16MarkHoldsForLaterChunks)
{
    // Later chunks start at even offsets, so units stay aligned.
    QByteArray content = utf16le(QString(1000, '.'));
    // The mark plus 1000 units make 2002 bytes; Test goes at byte 1500, an even offset that only
    // the chunk from 900 covers.
    content.replace(1500, 8, utf16le("Test", false));
    const Outcome out = search(small, tree.file("wide.bin", content), {"test"}, false, true);
    EXPECT_EQ(out.found, "test");
    EXPECT_EQ(out.error, QString());
}

TEST_F(ChunkedMatcherTest, GrownChunkedFileIsReadToItsEnd)
{
    const QString path = tree.file("grown.bin", placed(filler(2500), 2400, "Test"));
    // Walked as 1200 bytes, the 2500-byte file, which needs more than one chunk, is still searched
    // to its end. Test at 2400 is found, and the size mismatch is reported as Lesefehler; a walk
    // size of 4000 gives the same.
    const Outcome grown = search(small, path, {"Test"}, true, false, 1200);
    EXPECT_EQ(grown.found, "Test");
    EXPECT_EQ(grown.error, "Lesefehler");

    const Outcome shrunk = search(small, path, {"Test"}, true, false, 4000);
    EXPECT_EQ(shrunk.found, "Test");
    EXPECT_EQ(shrunk.error, "Lesefehler");
}

// A log written while it is searched: the read ends at the size seen at
// open, so the search ends and the appended text is not searched.
TEST_F(ChunkedMatcherTest, GrowingFileIsReadToItsSizeAtOpen)
{
    const QString path = tree.file("log.txt", filler(2500));
    int pieces = 0;
    // Each ask appends 2004 bytes ending in Test, so the file grows while its first 2500 bytes are
    // searched.
    small.setCancelCheck([&] {
        QFile file(path);
        if (file.open(QIODevice::Append))
            file.write(QByteArray(2000, '.') + "Test");
        // The cancel after 1000 asks would end the test if reading followed the growth; the count
        // of 2 below shows it does not.
        return ++pieces > 1000;
    });
    const Outcome out = search(small, path, {"Test"}, true, false, 2500);
    small.setCancelCheck({});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(pieces, 2);  // before the chunks at 900 and 1800
}

// A cancel stops between two pieces: no read error, found what was searched.
TEST_F(ChunkedMatcherTest, CancelStopsInsideAFile)
{
    // Demo sits at 10 and Test at 4000 in a 5000-byte file. Stopping at the second ask keeps Demo
    // from the first chunk and never reaches the chunk that holds Test.
    const QString path = tree.file("big.txt", placed(placed(filler(5000), 10, "Demo"), 4000, "Test"));
    int pieces = 0;
    small.setCancelCheck([&] { return ++pieces == 2; });
    const Outcome out = search(small, path, {"Demo", "Test"});
    small.setCancelCheck({});
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.found, "Demo");
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(pieces, 2);
}

// Inside one chunk too: what the pieces before the cancel found counts.
TEST_F(ChunkedMatcherTest, CancelBetweenPiecesKeepsWhatTheyFound)
{
    const QString path = tree.file("pieces.txt", placed(placed(filler(900), 10, "Demo"), 500, "Test"));
    // Pieces of 64 bytes inside one 900-byte file. Demo at 10 lies in the first piece, and the
    // third ask cancels before the piece holding Test at 500.
    CContentMatcher pieces(1000, 64);
    int asked = 0;
    pieces.setCancelCheck([&] { return ++asked == 3; });
    const Outcome out = search(pieces, path, {"Test", "Demo"});
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.found, "Demo");
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(asked, 3);
}

TEST_F(ChunkedMatcherTest, SizeAndTimeFromTheOpenFile)
{
    const QString path = tree.file("late.bin", placed(filler(2000), 1500, "Test"));
    tree.setTime("late.bin", 2023, 7, 14, 9, 30, 0);
    // The size passed in is ignored: chunks and the read check follow the open file.
    OpenedFileStatus status;
    QString found;
    ReadFailure failure;
    EXPECT_TRUE(
        small.FindStringsInFile(path, QFile::encodeName(path), 0, true, false, {"Test"}, found, failure, &status));
    EXPECT_EQ(found, "Test");
    EXPECT_FALSE(failure.isFailed());
    EXPECT_EQ(status.nSize, 2000u);
    EXPECT_EQ(COleDateTime::FromFileTime(status.modified), COleDateTime(2023, 7, 14, 9, 30, 0));
    EXPECT_TRUE(status.identity.isKnown());

    // 77 marks the status, so a failed open is seen to leave it untouched.
    OpenedFileStatus untouched{77, {}, {}};
    const QString missing = tree.path("missing");
    EXPECT_FALSE(small.FindStringsInFile(missing, QFile::encodeName(missing), 0, true, false, {"Test"}, found, failure,
                                         &untouched));
    EXPECT_EQ(errorText(missing, failure), missing + " wurde nicht gefunden.");
    EXPECT_EQ(untouched.nSize, 77u);
}

// Each chunk streams through the buffer in pieces; whatever their size, the
// answer must be that of the whole chunk searched at once. Chunk limit 1000:
// chunks at 0, 900, 1800, ...; pieces of 64 bytes share the longest string's
// length less one unit.
TEST_F(ChunkedMatcherTest, PiecesAnswerAsWholeChunks)
{
    const QByteArray nul(1, '\0');
    const QByteArray long150 = QByteArray(149, 'L') + 'E';
    // wideDots carries the mark and has 1602 bytes; strings placed at even offsets stay on unit
    // boundaries, and the row at 61 puts one off them.
    const QByteArray wideDots = utf16le(QString(800, '.'));
    const auto wide = [](const char* text) { return utf16le(text, false); };
    const struct {
        const char* name;
        QByteArray content;
        QStringList strings;
        bool caseSensitive;
        bool unicode;
        QString found;
    } rows[] = {
        {"across a piece border", placed(filler(300), 62, "Test"), {"Test"}, true, false, "Test"},
        {"folded across a piece border", placed(filler(300), 125, "tEsT"), {"Test"}, false, false, "Test"},
        {"across pieces and a chunk border", placed(filler(1500), 898, "Test"), {"Test"}, true, false, "Test"},
        {"in the chunk overlap: per chunk", placed(filler(1500), 950, "Test"), {"Test"}, true, false, "Test, Test"},
        {"list order in a chunk, pieces apart", placed(placed(filler(600), 500, "Demo"), 3, "Test"),
         {"Demo", "Test"}, true, false, "Demo, Test"},
        {"every string found, later chunks still searched", placed(placed(filler(2000), 5, "Demo"), 1500, "Demo"),
         {"Demo"}, true, false, "Demo, Demo"},
        {"zero at a piece border ends the chunk", placed(placed(filler(300), 64, nul), 65, "Test"), {"Test"}, true,
         false, ""},
        {"zero just before a string cut by a piece border", placed(placed(filler(300), 61, nul), 62, "Test"),
         {"Test"}, true, false, ""},
        {"zero before the overlap ends only the first chunk",
         placed(placed(placed(filler(1500), 850, nul), 870, "Demo"), 1200, "Test"), {"Demo", "Test"}, true, false,
         "Test"},
        {"zero inside the overlap ends both chunks there",
         placed(placed(placed(filler(1500), 950, nul), 920, "Demo"), 960, "Test"), {"Demo", "Test"}, true, false,
         "Demo, Demo"},
        {"zero after the border ends the second chunk",
         placed(placed(placed(filler(2500), 1010, nul), 1200, "Test"), 1900, "Demo"), {"Demo", "Test"}, true, false,
         "Demo"},
        {"150 bytes across pieces", placed(filler(1500), 100, long150), {QString::fromLatin1(long150)}, true, false,
         QString::fromLatin1(long150)},
        {"size of one piece", placed(filler(64), 60, "Test"), {"Test"}, true, false, "Test"},
        {"size of the limit", placed(filler(1000), 996, "Test"), {"Test"}, true, false, "Test, Test"},
        {"odd size across a chunk end", placed(filler(1901), 1897, "Test"), {"Test"}, true, false, "Test"},
        {"UTF-16 across a piece border", placed(wideDots, 60, wide("Test")), {"test"}, false, true, "test"},
        {"UTF-16 across a chunk border", placed(wideDots, 898, wide("Test")), {"Test"}, true, true, "Test"},
        {"UTF-16 in the overlap: per chunk", placed(wideDots, 940, wide("Test")), {"Test"}, true, true,
         "Test, Test"},
        {"UTF-16 zero unit ends the chunk", placed(placed(wideDots, 100, wide("T") + nul), 200, wide("Test")),
         {"Test"}, true, true, ""},
        {"UTF-16 zero byte is no end", placed(placed(wideDots, 100, "\x01" + nul), 200, wide("Test")), {"Test"},
         true, true, "Test"},
        {"UTF-16 match off a unit boundary", placed(wideDots, 61, wide("Test")), {"Test"}, true, true, ""},
        {"UTF-16 odd size keeps its last byte", placed(wideDots.left(301), 296, wide("Te").left(3)), {"Te"}, true,
         true, "Te"},
        {"UTF-16 bytes without a mark are 8-bit", placed(filler(300), 62, wide("Te")), {"Te", "T"}, true, true, "T"},
        {"one byte stays UTF-16", "T", {"T"}, true, true, "T"},
        {"empty file", "", {"Test"}, true, true, ""},
    };
    // Zero after the border: the zero at 1010 ends the chunk from 900 and hides Test at 1200, and
    // the chunk from 1800 holds Demo at 1900 but not Test, so only Demo is found. A zero at 950,
    // inside the overlap, ends both chunks there, so Demo at 920 is listed twice and Test at 960
    // not at all.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The reference runs on the same row with the same limit, and its answer is checked
        // against the row first, so each row pins both searches.
        const ReferenceOutcome expected =
            ReferenceContentSearch(row.content, row.strings, row.caseSensitive, row.unicode, 1000);
        EXPECT_EQ(expected.found, row.found);
        const QString path = tree.file("pieces.bin", row.content);
        // Piece sizes 64 and 66 sit near the smallest, 200 lies inside a chunk, and 4096 exceeds a
        // whole chunk.
        for (const std::size_t piece : {std::size_t{64}, std::size_t{66}, std::size_t{200}, std::size_t{4096}}) {
            SCOPED_TRACE(piece);
            CContentMatcher pieces(1000, piece);
            const Outcome out = search(pieces, path, row.strings, row.caseSensitive, row.unicode);
            EXPECT_EQ(out.found, row.found);
            EXPECT_EQ(out.result, !row.found.isEmpty());
            EXPECT_EQ(out.error, QString());
        }
    }
}

// Random files over a small alphabet (so strings, zeros and marks meet chunk
// and piece borders often), against the plain search.
TEST_F(CContentMatcherTest, RandomFilesAnswerAsThePlainSearch)
{
    // A fixed seed, so a failing round comes back on every run.
    std::mt19937 random(20261213);
    // The strings' letters in both cases, zero bytes, the UTF-16 mark's two bytes and two further
    // high bytes.
    const char alphabet[] = {'.', 'T', 'e', 's', 't', 'E', 'S', '\0', '\xff', '\xfe', '\xc3', '\xa4'};
    // The 70-letter string is longer than the 64- and 66-byte pieces.
    const QStringList strings[] = {{"Test", "es"}, {"st", "Test", "TTT"}, {"ä", "E"}, {QString(70, 'T')}};
    // Limits down to 101 bytes, some of them odd, so a file of up to 2500 bytes crosses many
    // borders.
    const std::size_t limits[] = {101, 150, 401, 1000};
    const std::size_t pieces[] = {64, 66, 130};
    for (int round = 0; round < 400; ++round) {
        QByteArray content(static_cast<qsizetype>(random() % 2500), '.');
        // With weight w, a byte comes from the alphabet once in 3w draws and is T otherwise.
        // Weight 4 breaks runs of T about every 12 bytes, so TTT and the long T string often
        // match.
        const auto weight = random() % 4 + 1;  // how often the letters come
        for (char& c : content)
            c = random() % (weight * 3) == 0 ? alphabet[random() % sizeof alphabet] : 'T';
        // Half the files begin with the UTF-16 mark.
        if (random() % 2)
            content.prepend("\xff\xfe");
        const QStringList& list = strings[random() % std::size(strings)];
        const bool caseSensitive = random() % 2;
        const bool unicode = random() % 2;
        const std::size_t limit = limits[random() % std::size(limits)];
        const std::size_t piece = pieces[random() % std::size(pieces)];
        SCOPED_TRACE(testing::Message() << "round " << round << " limit " << limit << " piece " << piece);
        CContentMatcher matcher(limit, piece);
        const Outcome out = search(matcher, tree.file("random.bin", content), list, caseSensitive, unicode);
        const ReferenceOutcome expected = ReferenceContentSearch(content, list, caseSensitive, unicode, limit);
        // ASSERT stops at the first round that disagrees, so the output shows a single trace.
        ASSERT_EQ(out.found, expected.found);
        ASSERT_EQ(out.result, expected.result);
        ASSERT_EQ(out.error, QString());
    }
}

// A 150-byte string across the 100 MiB border is found: the overlap follows
// the longest string.
TEST(CContentMatcherDefaultLimitTest, LongStringAcrossTheBorderIsFound)
{
    TempTree tree;
    const QString path = tree.file("sparse.bin");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // ftruncate makes a sparse file of zeros that runs 500 bytes past the limit.
    const off_t size = static_cast<off_t>(CHUNK_LIMIT) + 500;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    // A chunk's text ends at its first zero byte, so only the second chunk
    // (from 150 bytes before the border) sees the string, which starts 140
    // bytes before the border.
    const QByteArray needle = QByteArray(149, 'N') + 'E';
    const QByteArray text = QByteArray(10, 'x') + needle;
    ASSERT_EQ(::pwrite(fd, text.constData(), static_cast<size_t>(text.size()),
                       static_cast<off_t>(CHUNK_LIMIT) - 150), text.size());
    ::close(fd);

    CContentMatcher matcher;
    QString found;
    ReadFailure failure;
    EXPECT_TRUE(matcher.FindStringsInFile(path, QFile::encodeName(path), static_cast<std::uint64_t>(size), true, false,
                                          {QString::fromLatin1(needle)}, found, failure));
    EXPECT_EQ(found, QString::fromLatin1(needle));
    EXPECT_FALSE(failure.isFailed());
}

TEST(CContentMatcherDefaultLimitTest, SparseFileJustAbove100MiBIsReadInTwoChunks)
{
    TempTree tree;
    const QString path = tree.file("sparse.bin");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // 50 bytes past the limit: the second chunk runs from 100 bytes before the limit to the end,
    // 150 bytes in all.
    const off_t size = static_cast<off_t>(CHUNK_LIMIT) + 50;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    // The text of a chunk ends at its first zero byte, so a string is seen
    // only where a chunk starts: at 0 and 100 bytes before the limit.
    ASSERT_EQ(::pwrite(fd, "Alpha", 5, 0), 5);
    ASSERT_EQ(::pwrite(fd, "Alpha", 5, static_cast<off_t>(CHUNK_LIMIT) - 100), 5);
    ::close(fd);

    CContentMatcher matcher;
    QString found;
    ReadFailure failure;
    EXPECT_TRUE(matcher.FindStringsInFile(path, QFile::encodeName(path), static_cast<std::uint64_t>(size), true, false,
                                          {"Alpha"}, found, failure));
    EXPECT_EQ(found, "Alpha, Alpha");
    EXPECT_FALSE(failure.isFailed());
    // 100 MiB chunks stream through a buffer of one piece.
    EXPECT_LE(matcher.bufferCapacity(), CContentMatcher::PIECE_BYTES + 2);
}

}  // namespace
