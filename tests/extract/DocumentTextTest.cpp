/*
 * Exercises document text extraction end to end by opening fixture files as raw descriptors and
 * passing them to ExtractDocumentText, and checks the first-byte format sniffer on its own. The
 * extract helper folds either a returned string or a thrown ExtractError into one Outcome. This
 * lets each table-driven test compare the text, the failure kind and, for limit failures, which
 * limit fired. Cases cover each container format, gzip wrapping, encrypted, damaged and foreign
 * inputs, and each limit both at and just past its threshold.
 */
#include "extract/DocumentText.h"
#include "extract/ExtractError.h"

#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Result of one extraction: text stays empty when an ExtractError was caught, and limit is set
// only for LimitReached failures, otherwise it stays None.
struct Outcome
{
    std::string text;
    DocumentFailure failure = DocumentFailure::None;
    ExtractLimit limit = ExtractLimit::None;
};

Outcome extract(const QString& name, const ExtractLimits& limits = {})
{
    // O_CLOEXEC closes the descriptor across any exec, so no program started later inherits it.
    const int fd = ::open(QFile::encodeName(DocumentFixture(name)).constData(), O_RDONLY | O_CLOEXEC);
    // EXPECT rather than ASSERT because ASSERT may only be used in functions returning void; a
    // failed open is reported with the fixture name.
    EXPECT_GE(fd, 0) << name.toStdString();
    Outcome outcome;
    try {
        outcome.text = ExtractDocumentText(fd, limits);
    } catch (const ExtractError& error) {
        outcome.failure = error.failure();
        // The error's detail is read as an ExtractLimit only for limit failures; for every other
        // failure it is ignored.
        if (error.failure() == DocumentFailure::LimitReached)
            outcome.limit = static_cast<ExtractLimit>(error.detail());
    }
    ::close(fd);
    return outcome;
}

// Expectations for a fixture that must extract without failure.
struct GoodCase
{
    const char* file;
    // Must appear in this order; line breaks included where they matter.
    std::vector<std::string> inOrder;
    // Fragments that must not occur anywhere in the text, searched from the start regardless of
    // inOrder.
    std::vector<std::string> absent;
};

TEST(DocumentText, ExtractsEachFormatInDocumentOrder)
{
    // Each .gz fixture expects fragments that are also expected from its unwrapped counterpart, so
    // the gzip layer must not alter the text.
    const GoodCase cases[] = {
        {"text.pdf", {"Seite eins: Grüße aus Düsseldorf\nZweite Zeile (mit Klammern)", "Seite zwei: Maß und Übermaß"}, {}},
        {"text.odt",
         {"Überschrift Größe\nErster Absatz mit   Lücke\tTab\nZweiter Absatz\nneue Zeile\n",
          "Zelle eins\nZelle zwei\n", "Kopfzeile Ärger"},
         {"Gelöschter"}},
        {"no-mimetype.odt", {"Überschrift Größe\n", "Kopfzeile Ärger"}, {}},
        {"table.ods", {"Äpfel\n42\n"}, {"Blatt"}},
        {"slides.odp", {"Folie über Öl"}, {}},
        {"letter.docx",
         {"Sehr geehrte Frau Müller\nStraße\nVor\tNach\nUmbruch\n", "Zelle A\nZelle B\n", "Briefkopf Köln",
          "Fußzeile", "Fußnote eins"},
         {"Verworfen", "PAGE", "\t\tSehr"}},
        {"sheet.xlsx", {"Schlüssel\nGemischt formatiert\n", "Inline Größe\n"}, {"phonetisch", "SUM", "Tabelle1"}},
        {"deck.pptx", {"Erste Folie\nZweite Folie mit Übersicht\nZehnte Folie\n"}, {}},
        {"book.epub", {"Kapitel eins\nEs war einmal ein Bär.\nPunkt\n", "Kapitel zwei\nEnde gut"},
         {"versteckt", "color", "Eins", "Zwei\n"}},
        {"text.odt.gz", {"Überschrift Größe", "Kopfzeile Ärger"}, {}},
        {"text.pdf.gz", {"Maß und Übermaß"}, {}},
    };
    for (const GoodCase& each : cases) {
        SCOPED_TRACE(each.file);
        const Outcome outcome = extract(QString::fromLatin1(each.file));
        ASSERT_EQ(outcome.failure, DocumentFailure::None);
        // Each search starts just after the previous match, so fragments must appear in order
        // without overlapping; after a miss, from stays put so the remaining fragments are still
        // checked.
        std::size_t from = 0;
        for (const std::string& part : each.inOrder) {
            const std::size_t at = outcome.text.find(part, from);
            EXPECT_NE(at, std::string::npos) << "missing or out of order: " << part << "\nin: " << outcome.text;
            from = at == std::string::npos ? from : at + part.size();
        }
        for (const std::string& part : each.absent)
            EXPECT_EQ(outcome.text.find(part), std::string::npos) << part;
    }
}

// A gzip whose content is not a recognised document yields its decompressed bytes unchanged as the
// text.
TEST(DocumentText, PlainTextInGzipIsItsBytes)
{
    EXPECT_EQ(extract(QStringLiteral("notes.txt.gz")).text, "Notiz über Käse\nzweite Zeile\n");
}

TEST(DocumentText, EachBadFileGivesItsReason)
{
    const struct
    {
        const char* file;
        DocumentFailure failure;
        ExtractLimit limit;
    } cases[] = {
        {"encrypted.pdf", DocumentFailure::Encrypted, ExtractLimit::None},
        {"encrypted.odt", DocumentFailure::Encrypted, ExtractLimit::None},
        {"encrypted.epub", DocumentFailure::Encrypted, ExtractLimit::None},
        {"encrypted.docx", DocumentFailure::Encrypted, ExtractLimit::None},
        {"cut-encrypted.docx", DocumentFailure::NotDocument, ExtractLimit::None},
        {"legacy.doc", DocumentFailure::NotDocument, ExtractLimit::None},
        {"damaged.odt", DocumentFailure::Damaged, ExtractLimit::None},
        {"truncated.docx", DocumentFailure::Damaged, ExtractLimit::None},
        {"truncated.gz", DocumentFailure::Damaged, ExtractLimit::None},
        {"bomb.odt", DocumentFailure::LimitReached, ExtractLimit::Ratio},
        {"many-members.docx", DocumentFailure::LimitReached, ExtractLimit::Members},
        {"nested.odt.gz.gz", DocumentFailure::LimitReached, ExtractLimit::Nesting},
        {"plain-text.pdf", DocumentFailure::NotDocument, ExtractLimit::None},
        {"archive.zip", DocumentFailure::NotDocument, ExtractLimit::None},
    };
    // Every bad file must fail with no text at all, and limit stays None except in the three limit
    // cases.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file);
        const Outcome outcome = extract(QString::fromLatin1(each.file));
        EXPECT_EQ(outcome.failure, each.failure);
        EXPECT_EQ(outcome.limit, each.limit);
        EXPECT_TRUE(outcome.text.empty());
    }
}

TEST(DocumentText, EachLimitHoldsAtItsValue)
{
    // Measured with default limits, so the first two cases put textBytes exactly at the real size
    // (passes) and one byte below it (TextSize).
    const std::size_t notesBytes = extract(QStringLiteral("notes.txt.gz")).text.size();
    const struct
    {
        const char* name;
        const char* file;
        std::function<void(ExtractLimits&)> set;
        ExtractLimit limit;
    } cases[] = {
        {"text exactly at its limit", "notes.txt.gz", [&](ExtractLimits& l) { l.textBytes = notesBytes; },
         ExtractLimit::None},
        {"one byte more text", "notes.txt.gz", [&](ExtractLimits& l) { l.textBytes = notesBytes - 1; },
         ExtractLimit::TextSize},
        {"text of a document", "text.odt", [](ExtractLimits& l) { l.textBytes = 10; }, ExtractLimit::TextSize},
        {"unpacked bytes", "text.odt", [](ExtractLimits& l) { l.inflatedBytes = 100; }, ExtractLimit::InflatedSize},
        // The ratio counts only past the free bytes.
        {"ratio past the free bytes", "text.odt",
         [](ExtractLimits& l) {
             // With a ratio of 1 and only 10 free bytes, any expansion beyond those bytes trips
             // the limit; with the default free allowance in the next case, text.odt stays within
             // it.
             l.ratio = 1;
             l.ratioFreeBytes = 10;
         },
         ExtractLimit::Ratio},
        {"ratio within the free bytes", "text.odt", [](ExtractLimits& l) { l.ratio = 1; }, ExtractLimit::None},
        {"members", "text.odt", [](ExtractLimits& l) { l.members = 3; }, ExtractLimit::Members},
        {"members exactly at the limit", "text.odt", [](ExtractLimits& l) { l.members = 4; }, ExtractLimit::None},
        {"one gzip too deep", "text.odt.gz", [](ExtractLimits& l) { l.depth = 1; }, ExtractLimit::Nesting},
        {"a gzip of text is one deep", "notes.txt.gz", [](ExtractLimits& l) { l.depth = 1; }, ExtractLimit::None},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ExtractLimits limits;
        each.set(limits);
        const Outcome outcome = extract(QString::fromLatin1(each.file), limits);
        EXPECT_EQ(outcome.limit, each.limit);
        // Every limit case must end in LimitReached, and every None case in full success.
        EXPECT_EQ(outcome.failure,
                  each.limit == ExtractLimit::None ? DocumentFailure::None : DocumentFailure::LimitReached);
    }
}

TEST(DocumentText, ReadsFromTheStartWhateverTheOffset)
{
    const int fd = ::open(QFile::encodeName(DocumentFixture(QStringLiteral("letter.docx"))).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::lseek(fd, 100, SEEK_SET);
    EXPECT_NE(ExtractDocumentText(fd).find("Frau Müller"), std::string::npos);
    ::close(fd);
}

// SniffContainerFormat sees only the leading bytes: a PDF header is still found after 500 spaces,
// a zip needs the local-file signature, and an empty string or a bare "PDF" is Unknown.
TEST(DocumentText, SniffsTheFormatFromTheFirstBytes)
{
    const struct
    {
        std::string head;
        ContainerFormat format;
    } cases[] = {
        {"%PDF-1.7", ContainerFormat::Pdf},
        {std::string(500, ' ') + "%PDF-1.4", ContainerFormat::Pdf},
        {std::string("PK\x03\x04", 4), ContainerFormat::Zip},
        {std::string("PK\x05\x06", 4), ContainerFormat::Unknown},  // an empty zip holds no document
        {"\x1f\x8b\x08", ContainerFormat::Gzip},
        {"", ContainerFormat::Unknown},
        {"PDF", ContainerFormat::Unknown},
    };
    for (const auto& each : cases)
        EXPECT_EQ(SniffContainerFormat(each.head), each.format) << each.head;
}

}  // namespace
