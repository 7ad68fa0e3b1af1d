/*
 * Tests the mapping of errno values to FileErrorCause, the German message for each cause with the
 * path filled in, and CFileException, which bundles cause, raw errno, path and message. Each table
 * runs under SCOPED_TRACE, so a failing row names its errno or its text.
 */
#include "platform/FileError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct ErrnoRow {
    const char* name;
    int error;
    FileErrorCause cause;
};

TEST(FileErrorTest, MapsErrnoToCause)
{
    // Several errno values share a cause: ENOTDIR, ENAMETOOLONG and ELOOP all become BadPath,
    // EMFILE and ENFILE both TooManyOpenFiles. Zero means no error, and values with no cause of
    // their own, such as EINVAL and ENXIO, fall back to Generic.
    const ErrnoRow rows[] = {
        {"no error", 0, FileErrorCause::None},
        {"ENOENT", ENOENT, FileErrorCause::FileNotFound},
        {"ENOTDIR", ENOTDIR, FileErrorCause::BadPath},
        {"ENAMETOOLONG", ENAMETOOLONG, FileErrorCause::BadPath},
        {"ELOOP", ELOOP, FileErrorCause::BadPath},
        {"EMFILE", EMFILE, FileErrorCause::TooManyOpenFiles},
        {"ENFILE", ENFILE, FileErrorCause::TooManyOpenFiles},
        {"EACCES", EACCES, FileErrorCause::AccessDenied},
        {"EPERM", EPERM, FileErrorCause::AccessDenied},
        {"EISDIR", EISDIR, FileErrorCause::AccessDenied},
        {"EBADF", EBADF, FileErrorCause::InvalidFile},
        {"EWOULDBLOCK", EWOULDBLOCK, FileErrorCause::SharingViolation},
        {"ENOSPC", ENOSPC, FileErrorCause::DiskFull},
        {"EDQUOT", EDQUOT, FileErrorCause::DiskFull},
        {"ESPIPE", ESPIPE, FileErrorCause::BadSeek},
        {"EIO", EIO, FileErrorCause::HardIO},
        {"EINVAL", EINVAL, FileErrorCause::Generic},
        {"ENXIO", ENXIO, FileErrorCause::Generic},
    };
    for (const ErrnoRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileErrorCauseFromErrno(row.error), row.cause);
    }
}

struct MessageRow {
    FileErrorCause cause;
    const char* text;
};

TEST(FileErrorTest, MessagesNameThePath)
{
    // The path holds '%' and '%1', so these rows also check that the path is inserted as it stands
    // and is not read as a further placeholder or format sign.
    const QString path = QStringLiteral("/home/anna/Brief 100%1.txt");
    // One row per cause; None gives its text without a path, and every other message contains the
    // path exactly once.
    const MessageRow rows[] = {
        {FileErrorCause::None, "Kein Fehler aufgetreten."},
        {FileErrorCause::Generic, "Unbekannter Fehler beim Zugriff auf /home/anna/Brief 100%1.txt."},
        {FileErrorCause::FileNotFound, "/home/anna/Brief 100%1.txt wurde nicht gefunden."},
        {FileErrorCause::BadPath, "/home/anna/Brief 100%1.txt enthält eine falsche Pfadangabe."},
        {FileErrorCause::TooManyOpenFiles,
         "/home/anna/Brief 100%1.txt konnte nicht geöffnet werden, da zu viele Dateien geöffnet sind."},
        {FileErrorCause::AccessDenied, "Zugriff auf /home/anna/Brief 100%1.txt wurde verweigert."},
        {FileErrorCause::InvalidFile, "/home/anna/Brief 100%1.txt wurde ein falsches Dateihandle zugeordnet."},
        {FileErrorCause::RemoveCurrentDir,
         "Das Verzeichnis /home/anna/Brief 100%1.txt konnte nicht entfernt werden, da es das aktuelle "
         "Verzeichnis ist. "},
        {FileErrorCause::DirectoryFull,
         "/home/anna/Brief 100%1.txt konnte nicht erstellt werden, da das Verzeichnis voll ist."},
        {FileErrorCause::BadSeek, "Positionierungsfehler auf /home/anna/Brief 100%1.txt."},
        {FileErrorCause::HardIO, "Hardware-E/A-Fehler beim Zugriff auf /home/anna/Brief 100%1.txt."},
        {FileErrorCause::SharingViolation, "Freigabeverletzung beim Zugriff auf /home/anna/Brief 100%1.txt."},
        {FileErrorCause::LockViolation, "Sperrverletzung beim Zugriff auf /home/anna/Brief 100%1.txt."},
        {FileErrorCause::DiskFull,
         "Beim Zugriff auf /home/anna/Brief 100%1.txt wurde ein voller Datenträger gemeldet."},
        {FileErrorCause::EndOfFile,
         "Es wurde versucht, auf eine Stelle hinter dem Ende von /home/anna/Brief 100%1.txt zuzugreifen."},
        {FileErrorCause::NotRegularFile, "/home/anna/Brief 100%1.txt ist keine gewöhnliche Datei (etwa ein "
                                         "Verzeichnis, ein Gerät oder eine FIFO) und wird nicht überschrieben."},
    };
    for (const MessageRow& row : rows) {
        SCOPED_TRACE(row.text);
        // The expected texts are UTF-8 literals, decoded before comparing.
        EXPECT_EQ(FileErrorMessage(row.cause, path), QString::fromUtf8(row.text));
    }
}

TEST(FileErrorTest, ExceptionCarriesCauseErrnoAndMessage)
{
    // fromErrno maps the errno through the same table and keeps the raw value in osError.
    const CFileException failure = CFileException::fromErrno(EACCES, QStringLiteral("/tmp/ä"));
    EXPECT_EQ(failure.cause(), FileErrorCause::AccessDenied);
    EXPECT_EQ(failure.osError(), EACCES);
    EXPECT_EQ(failure.path(), QStringLiteral("/tmp/ä"));
    EXPECT_EQ(failure.GetErrorMessage(), QStringLiteral("Zugriff auf /tmp/ä wurde verweigert."));
    // what() gives the same message as bytes, compared here as UTF-8.
    EXPECT_STREQ(failure.what(), "Zugriff auf /tmp/ä wurde verweigert.");
}

}  // namespace
