/*
 * Checks that CContentMatcher, with document search on, finds strings and patterns in the text
 * taken out of office, PDF and gzip files, and reports why a document could not be read as a
 * ReadFailure. Each table row runs FindStringsInFile on one fixture with its comma-split strings,
 * then checks the found text, the boolean result and the failure together. Further cases cover the
 * option left off, a run cancelled at once, and which file names HasDocumentExtension treats as
 * documents. The last case runs patterns over the extracted lines and checks the span that
 * MatchingLines reports.
 */
#include "engine/CContentMatcher.h"
#include "engine/DocumentExtension.h"
#include "engine/MatchingLines.h"

#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// One table case. found is the expected report: the hits joined by comma and space, in the order
// of the search list. A default {} failure means no read failure is expected.
struct Row
{
    const char* name;
    const char* file;
    const char* strings;
    bool caseSensitive;
    const char* found;
    ReadFailure failure;
};

// limit stays None except for the LimitReached row, which names the Ratio limit it ran into.
ReadFailure document(DocumentFailure failure, ExtractLimit limit = ExtractLimit::None)
{
    return ReadFailure::fromDocument(failure, limit);
}

// With the document search on, the matcher searches a document's text with
// the rules of every file: a to z fold without case, nothing else.
TEST(DocumentSearch, FindsStringsInTheTextOfDocuments)
{
    // In "umlauts do not fold", DÜSSELDORF misses the lowercase text because only D folds to d and
    // Ü never folds to ü. GRÜSSE also misses Grüße, so only Grüße is reported.
    const Row rows[] = {
        {"in order of the list", "letter.docx", "Fußnote,Müller,Köln,fehlt", false, "Fußnote, Müller, Köln", {}},
        {"headers of OpenDocument", "text.odt", "Kopfzeile Ärger", true, "Kopfzeile Ärger", {}},
        {"a to z fold", "text.pdf", "grüße AUS düsseldorf", false, "grüße AUS düsseldorf", {}},
        {"umlauts do not fold", "text.pdf", "GRÜSSE,DÜSSELDORF,Grüße", false, "Grüße", {}},
        {"case counts", "text.pdf", "grüße,Grüße", true, "Grüße", {}},
        {"across a tag boundary in the source", "letter.docx", "Sehr geehrte Frau", true, "Sehr geehrte Frau", {}},
        {"not across paragraphs", "letter.docx", "Müller Straße", false, "", {}},
        {"gzip of plain text", "notes.txt.gz", "käse", false, "käse", {}},
        {"a zip of other files: its bytes", "archive.zip", "PK", true, "PK", {}},
        {"a .pdf that is text: its bytes and a row", "plain-text.pdf", "kein PDF", true, "kein PDF",
         document(DocumentFailure::NotDocument)},
        {"encrypted", "encrypted.pdf", "Seite", false, "", document(DocumentFailure::Encrypted)},
        {"encrypted Office Open XML", "encrypted.docx", "Seite", false, "", document(DocumentFailure::Encrypted)},
        // Searched as its bytes, which end at its first NUL: found nothing, and no row.
        {"an old binary Office file", "legacy.doc", "altes format", false, "", {}},
        {"damaged", "truncated.docx", "Müller", false, "", document(DocumentFailure::Damaged)},
        {"a limit", "bomb.odt", "AAAA", false, "", document(DocumentFailure::LimitReached, ExtractLimit::Ratio)},
    };
    // One matcher serves every row, so its options are set once, before the loop.
    CContentMatcher matcher;
    matcher.setDocumentSearch(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = DocumentFixture(QString::fromLatin1(row.file));
        QString found;
        // found and failure are out parameters, declared fresh for each row so nothing carries
        // over from the row before.
        ReadFailure failure;
        // Arguments are the display path, its native encoding, the file size, the row's case flag,
        // a flag passed as false, and the list split at commas.
        const bool result = matcher.FindStringsInFile(path, QFile::encodeName(path), QFile(path).size(),
                                                      row.caseSensitive, false,
                                                      QString::fromUtf8(row.strings).split(u','), found, failure);
        EXPECT_EQ(found, QString::fromUtf8(row.found));
        // The return value must be true exactly when something was found.
        EXPECT_EQ(result, !found.isEmpty());
        EXPECT_EQ(failure, row.failure);
    }
}

// Without setDocumentSearch the file is searched as its raw bytes: the word is not found and no
// failure is reported.
TEST(DocumentSearch, WithoutTheOptionDocumentsAreBytes)
{
    CContentMatcher matcher;
    const QString path = DocumentFixture(QStringLiteral("letter.docx"));
    QString found;
    ReadFailure failure;
    EXPECT_FALSE(matcher.FindStringsInFile(path, QFile::encodeName(path), QFile(path).size(), false, false,
                                           {QStringLiteral("Müller")}, found, failure));
    EXPECT_FALSE(failure.isFailed());
}

// A cancel check that is true at once ends the extraction with no hit, and the failure stays
// unset, so a cancelled run is not a read failure.
TEST(DocumentSearch, ACancelledRunEndsTheExtractionWithoutARow)
{
    CContentMatcher matcher;
    matcher.setDocumentSearch(true);
    matcher.setCancelCheck([] { return true; });
    const QString path = DocumentFixture(QStringLiteral("letter.docx"));
    QString found;
    ReadFailure failure;
    EXPECT_FALSE(matcher.FindStringsInFile(path, QFile::encodeName(path), QFile(path).size(), false, false,
                                           {QStringLiteral("Müller")}, found, failure));
    EXPECT_FALSE(failure.isFailed());
}

// Case is ignored (b.PDF) and compound h.tar.gz counts. A bare "pdf" with no dot, e.gzip, c.zip,
// d.doc and a trailing .bak do not count.
TEST(DocumentSearch, NamesThatClaimADocument)
{
    for (const char* name : {"a.pdf", "b.PDF", "c.odt", "d.docx", "e.xlsx", "f.pptx", "g.epub", "h.tar.gz", "i.ods"})
        EXPECT_TRUE(HasDocumentExtension(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.txt", "pdf", "c.zip", "d.doc", "e.gzip", "f.pdf.bak"})
        EXPECT_FALSE(HasDocumentExtension(QString::fromLatin1(name))) << name;
}

}  // namespace

// A pattern searches a document's text as it searches a file, within a
// line: the paragraphs of an office file are lines of their own.
TEST(DocumentSearch, PatternsFindLinesOfTheExtractedText)
{
    // Patterns stay within one extracted line. "Müller\s*Straße" fails because the two words sit
    // in different paragraphs. "GRÜSSE" misses while "GRÜßE" matches, because ß and SS are not
    // treated as equal.
    const struct
    {
        const char* file;
        const char* pattern;
        bool found;
    } rows[] = {
        {"letter.docx", "Frau M(ü|ue)ller$", true},
        {"letter.docx", "Müller\\s*Straße", false},
        {"text.pdf", "^seite \\w+: GRÜSSE", false},
        {"text.pdf", "^seite \\w+: GRÜßE", true},
        {"notes.txt.gz", "k[äa]se", true},
    };
    CContentMatcher matcher;
    matcher.setDocumentSearch(true);
    matcher.setPatternSearch(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        const QString path = DocumentFixture(QString::fromLatin1(row.file));
        QString found;
        ReadFailure failure;
        EXPECT_EQ(matcher.FindStringsInFile(path, QFile::encodeName(path), QFile(path).size(), false, false,
                                            {QString::fromUtf8(row.pattern)}, found, failure),
                  row.found);
        EXPECT_FALSE(failure.isFailed());
    }
    // MatchingLines collects the matching lines of one file with their match spans.
    const QString letter = DocumentFixture(QStringLiteral("letter.docx"));
    MatchingLines finder({{QStringLiteral("m(ü|ue)ller")}, false, false, true, true});
    const LinesOfFile lines = finder.Collect(letter, QFile::encodeName(letter), 0, 10);
    ASSERT_EQ(lines.lines.size(), 1U);
    EXPECT_EQ(lines.lines[0].text, QStringLiteral("Sehr geehrte Frau Müller"));
    // The span starts at 18, the length of "Sehr geehrte Frau " (4+1+7+1+4+1 UTF-16 units), and is
    // 6 units long. The lowercase m in the pattern matches the capital M in the text.
    EXPECT_EQ(lines.lines[0].matches, (std::vector<LineSpan>{{18, 6}}));
}
