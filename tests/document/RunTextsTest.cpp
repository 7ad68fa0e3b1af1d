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
    const QString longPath = "/" + QString(1100, 'n') + "/x";
    const QString checksum = QString::fromUtf8("Fehler bei der Bildung der Prüfsumme");
    using Stage = RunError::Stage;
    using Kind = ReadFailure::Kind;
    const auto file = [](FileErrorCause cause) { return ReadFailure {Kind::File, cause, 0}; };
    const auto other = [](Kind kind) { return ReadFailure {kind, FileErrorCause::None, 0}; };
    struct Row
    {
        std::string name;
        QString path;
        Stage stage;
        ReadFailure failure;
        QString text;
    };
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
        EXPECT_EQ(RunErrorText({row.path, {}, row.stage, row.failure}), row.text);
    }
}

}  // namespace
