/*
 * Checks RunErrorText, which words a RunError (path, stage and ReadFailure) as the German text of
 * an error row. errno values and file causes each map to one message, worded the same in every
 * stage. The content stage cuts the whole message to 999 characters, while the walk and checksum
 * stages keep it whole. The checksum stage puts its own failure text and a colon first, or gives
 * that text alone when no failure kind is known. Document failures from the extract helper each
 * have their own text, and a reached limit names the limit it hit.
 */
#include "document/RunTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The front ends' texts of error rows, the same the rows had when the
// engine worded them itself.
TEST(RunTextsTest, ErrorRowOfEachStageAndFailure)
{
    const QString path = "/data/a.txt";
    // The long path has more than 1100 characters, so only a stage that cuts at 999 changes its
    // text.
    const QString longPath = "/" + QString(1100, 'n') + "/x";
    const QString checksum = QString::fromUtf8("Fehler bei der Bildung der Prüfsumme");
    using Stage = RunError::Stage;
    using Kind = ReadFailure::Kind;
    // A failure of kind File carrying a cause; the third member is 0 in both helpers.
    const auto file = [](FileErrorCause cause) { return ReadFailure {Kind::File, cause, 0}; };
    // A failure of a non-file kind with no cause.
    const auto other = [](Kind kind) { return ReadFailure {kind, FileErrorCause::None, 0}; };
    struct Row
    {
        std::string name;
        QString path;
        Stage stage;
        ReadFailure failure;
        QString text;
    };
    // EACCES in the walk and AccessDenied in the content stage give the same text. In the content
    // row with the long path, the cut falls inside the path itself, so the words after it are lost
    // as well.
    const std::vector<Row> rows = {
        {"walk: vanished", path, Stage::Walk, ReadFailure::fromErrno(ENOENT), path + " wurde nicht gefunden."},
        {"walk: no permission", path, Stage::Walk, ReadFailure::fromErrno(EACCES),
         "Zugriff auf " + path + " wurde verweigert."},
        {"walk: out of descriptors", path, Stage::Walk, ReadFailure::fromErrno(EMFILE),
         path + QString::fromUtf8(" konnte nicht geöffnet werden, da zu viele Dateien geöffnet sind.")},
        {"walk: long path stays whole", longPath, Stage::Walk, ReadFailure::fromErrno(ENOENT),
         longPath + " wurde nicht gefunden."},
        {"content: locked", path, Stage::Content, file(FileErrorCause::SharingViolation),
         "Freigabeverletzung beim Zugriff auf " + path + "."},
        {"content: special file", path, Stage::Content, file(FileErrorCause::AccessDenied),
         "Zugriff auf " + path + " wurde verweigert."},
        {"content: long path cut to 999 characters", longPath, Stage::Content, file(FileErrorCause::BadPath),
         (longPath + QString::fromUtf8(" enthält eine falsche Pfadangabe.")).left(999)},
        {"content: short read", path, Stage::Content, other(Kind::ShortRead), "Lesefehler"},
        {"content: out of memory", path, Stage::Content, other(Kind::OutOfMemory),
         QString::fromUtf8("Nicht genügend Speicher.")},
        {"checksum: no reason known", path, Stage::Checksum, other(Kind::None), checksum},
        {"checksum: short read", path, Stage::Checksum, other(Kind::ShortRead), checksum + ": Lesefehler"},
        {"checksum: locked", path, Stage::Checksum, file(FileErrorCause::SharingViolation),
         checksum + ": Freigabeverletzung beim Zugriff auf " + path + "."},
        {"checksum: size 0 yet data", path, Stage::Checksum, other(Kind::DataAtSizeZero),
         checksum + ": " + path + QString::fromUtf8(" meldet die Größe 0, liefert beim Lesen aber Daten.")},
        {"checksum: long path stays whole", longPath, Stage::Checksum, ReadFailure::fromErrno(ENOENT),
         checksum + ": " + longPath + " wurde nicht gefunden."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The second member of RunError is left empty in every row.
        EXPECT_EQ(RunErrorText({row.path, {}, row.stage, row.failure}), row.text);
    }
}

// Every reason a document gives no text names itself; a limit says which.
TEST(RunTextsTest, ErrorRowOfEachDocumentFailure)
{
    // The path holds %1 and %2, and the expected texts contain it unchanged, so a placeholder
    // substitution after the path is inserted would make them differ.
    const QString path = QString::fromUtf8("/data/Bericht %2 für %1.pdf");
    const auto limit = [](ExtractLimit which) { return ReadFailure::fromDocument(DocumentFailure::LimitReached, which); };
    // Every limit text shares this start and the ending below, with the limit's own words between
    // them.
    const QString reached = QString::fromUtf8("Bei ") + path + QString::fromUtf8(" wurde eine Grenze erreicht: ");
    const QString notSearched = QString::fromUtf8(". Das Dokument wurde nicht durchsucht.");
    ReadFailure unreadable = ReadFailure::fromDocument(DocumentFailure::Unreadable);
    // With an OS error set, an unreadable document is reported with that error's message rather
    // than with a document text.
    unreadable.osError = EIO;
    const struct
    {
        const char* name;
        ReadFailure failure;
        QString text;
    } rows[] = {
        {"encrypted", ReadFailure::fromDocument(DocumentFailure::Encrypted),
         path + QString::fromUtf8(" ist verschlüsselt und kann ohne Passwort nicht durchsucht werden.")},
        {"damaged", ReadFailure::fromDocument(DocumentFailure::Damaged),
         path + QString::fromUtf8(" ist beschädigt und kann nicht als Dokument gelesen werden.")},
        {"no known format", ReadFailure::fromDocument(DocumentFailure::NotDocument),
         path + QString::fromUtf8(" ist kein Dokument in einem bekannten Format.")},
        {"helper crashed", ReadFailure::fromDocument(DocumentFailure::HelperCrashed),
         QString::fromUtf8("Das Hilfsprogramm varemo-extract ist beim Lesen von ") + path
             + QString::fromUtf8(" abgestürzt.")},
        {"helper missing", ReadFailure::fromDocument(DocumentFailure::HelperMissing),
         QString::fromUtf8("Das Hilfsprogramm varemo-extract konnte nicht gestartet werden; ") + path
             + QString::fromUtf8(" wurde nicht als Dokument durchsucht.")},
        {"unreadable", unreadable, QString::fromUtf8("Hardware-E/A-Fehler beim Zugriff auf ") + path + "."},
        {"text", limit(ExtractLimit::TextSize), reached + QString::fromUtf8("mehr als 64 MiB Text") + notSearched},
        {"members", limit(ExtractLimit::Members),
         reached + QString::fromUtf8("mehr als 10.000 Dateien im Archiv") + notSearched},
        {"inflated", limit(ExtractLimit::InflatedSize),
         reached + QString::fromUtf8("mehr als 256 MiB entpackt") + notSearched},
        {"ratio", limit(ExtractLimit::Ratio),
         reached + QString::fromUtf8("entpackt unverhältnismäßig viel größer als die Datei") + notSearched},
        {"nesting", limit(ExtractLimit::Nesting),
         reached + QString::fromUtf8("Archive zu tief ineinander verschachtelt") + notSearched},
        {"memory", limit(ExtractLimit::Memory),
         reached + QString::fromUtf8("Speichergrenze des Hilfsprogramms (512 MiB)") + notSearched},
        {"processor time", limit(ExtractLimit::CpuTime),
         reached + QString::fromUtf8("Rechenzeit von 10 Sekunden") + notSearched},
        {"wall clock", limit(ExtractLimit::WallClock),
         reached + QString::fromUtf8("länger als 15 Sekunden") + notSearched},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every document failure is reported in the content stage; with this short path none of
        // the texts reaches the 999-character cut.
        EXPECT_EQ(RunErrorText({path, {}, RunError::Stage::Content, row.failure}), row.text);
    }
}

}  // namespace
