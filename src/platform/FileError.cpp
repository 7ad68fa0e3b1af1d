/*
 * Maps errno values to file error causes and turns causes and errno values into messages in the
 * interface language. Every text is a German and English pair chosen by CurrentUiLanguage at the
 * time a message is built. CFileException fixes its what() text as UTF-8 at construction, while
 * GetDetailedMessage is built anew on each call and adds the errno description when there is one.
 */
#include "platform/FileError.h"

#include "platform/UiLanguage.h"

#include <cerrno>

FileErrorCause FileErrorCauseFromErrno(int error)
{
    // Several errno values share one cause; 0 is None and every unlisted value is Generic.
    switch (error) {
    case 0:
        return FileErrorCause::None;
    case ENOENT:
        return FileErrorCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return FileErrorCause::BadPath;
    case EMFILE:
    case ENFILE:
        return FileErrorCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    // ExclusiveFile reports directories as EISDIR, so they show as access denied.
    case EISDIR:
        return FileErrorCause::AccessDenied;
    case EBADF:
        return FileErrorCause::InvalidFile;
    // A non-blocking lock held elsewhere fails with this value; on Linux EAGAIN has the same value
    // and lands here too.
    case EWOULDBLOCK:
        return FileErrorCause::SharingViolation;
    case ENOSPC:
    case EDQUOT:
        return FileErrorCause::DiskFull;
    case ESPIPE:
        return FileErrorCause::BadSeek;
    case EIO:
        return FileErrorCause::HardIO;
    default:
        return FileErrorCause::Generic;
    }
}

namespace {

// A text in both languages of the interface.
struct Text
{
    // UTF-8 literals; every template except None's holds %1 for the path.
    const char* german;
    const char* english;
};

QString inUiLanguage(const Text& text)
{
    // The language is read on each call.
    return QString::fromUtf8(CurrentUiLanguage() == UiLanguage::German ? text.german : text.english);
}

Text messageTemplate(FileErrorCause cause)
{
    switch (cause) {
    case FileErrorCause::None: return {"Kein Fehler aufgetreten.", "No error occurred."};
    // Generic leaves the switch to share the unknown-error text at the end, as does any value
    // outside the enumeration.
    case FileErrorCause::Generic: break;
    case FileErrorCause::FileNotFound: return {"%1 wurde nicht gefunden.", "%1 was not found."};
    case FileErrorCause::BadPath: return {"%1 enthält eine falsche Pfadangabe.", "%1 contains a wrong path."};
    case FileErrorCause::TooManyOpenFiles:
        return {"%1 konnte nicht geöffnet werden, da zu viele Dateien geöffnet sind.",
                "%1 could not be opened because too many files are open."};
    case FileErrorCause::AccessDenied: return {"Zugriff auf %1 wurde verweigert.", "Access to %1 was denied."};
    case FileErrorCause::InvalidFile:
        return {"%1 wurde ein falsches Dateihandle zugeordnet.", "%1 was given an invalid file handle."};
    case FileErrorCause::RemoveCurrentDir:
        return {"Das Verzeichnis %1 konnte nicht entfernt werden, da es das aktuelle Verzeichnis ist. ",
                "The folder %1 could not be removed because it is the current folder. "};
    case FileErrorCause::DirectoryFull:
        return {"%1 konnte nicht erstellt werden, da das Verzeichnis voll ist.",
                "%1 could not be created because the folder is full."};
    case FileErrorCause::BadSeek: return {"Positionierungsfehler auf %1.", "Seek error on %1."};
    case FileErrorCause::HardIO:
        return {"Hardware-E/A-Fehler beim Zugriff auf %1.", "Hardware I/O error while accessing %1."};
    case FileErrorCause::SharingViolation:
        return {"Freigabeverletzung beim Zugriff auf %1.", "Sharing violation while accessing %1."};
    case FileErrorCause::LockViolation:
        return {"Sperrverletzung beim Zugriff auf %1.", "Lock violation while accessing %1."};
    case FileErrorCause::DiskFull:
        return {"Beim Zugriff auf %1 wurde ein voller Datenträger gemeldet.",
                "A full disk was reported while accessing %1."};
    case FileErrorCause::EndOfFile:
        return {"Es wurde versucht, auf eine Stelle hinter dem Ende von %1 zuzugreifen.",
                "An attempt was made to access a position past the end of %1."};
    case FileErrorCause::NotRegularFile:
        return {"%1 ist keine gewöhnliche Datei (etwa ein Verzeichnis, ein Gerät oder eine FIFO) "
                "und wird nicht überschrieben.",
                "%1 is not a regular file (a folder, a device or a FIFO, say) and is not overwritten."};
    }
    return {"Unbekannter Fehler beim Zugriff auf %1.", "Unknown error while accessing %1."};
}

Text errnoText(int error)
{
    switch (error) {
    case EROFS: return {"Das Dateisystem ist schreibgeschützt.", "The file system is read-only."};
    case ENOSPC: return {"Auf dem Datenträger ist kein Platz mehr frei.", "There is no space left on the disk."};
    case EDQUOT: return {"Das Speicherkontingent (Quota) ist erschöpft.", "The disk quota is used up."};
    case EACCES: return {"Die Zugriffsrechte erlauben das nicht.", "The permissions do not allow it."};
    case ENAMETOOLONG: return {"Der Dateiname oder der Pfad ist zu lang.", "The file name or the path is too long."};
    case ELOOP:
        return {"Zu viele symbolische Verknüpfungen hintereinander (vielleicht eine Schleife).",
                "Too many symbolic links in a row (a loop, perhaps)."};
    case EISDIR: return {"Das ist ein Verzeichnis.", "That is a folder."};
    case ETXTBSY: return {"Die Datei wird gerade als Programm ausgeführt.", "The file is running as a program."};
    case EBUSY: return {"Die Datei oder das Gerät ist belegt.", "The file or the device is busy."};
    // An empty pair means there is no description; GetDetailedMessage tests for it.
    default: return {"", ""};
    }
}

}  // namespace

QString ErrnoDescription(int error)
{
    return inUiLanguage(errnoText(error));
}

QString FileErrorMessage(FileErrorCause cause, const QString& path)
{
    const QString text = inUiLanguage(messageTemplate(cause));
    // None's text has no %1, so arg is not applied to it.
    return cause == FileErrorCause::None ? text : text.arg(path);
}

CFileException::CFileException(FileErrorCause cause, int osError, const QString& path)
    : m_cause(cause), m_osError(osError), m_path(path), m_what(FileErrorMessage(cause, path).toUtf8())
{
}

CFileException CFileException::fromErrno(int error, const QString& path)
{
    // The errno is kept as osError for GetDetailedMessage.
    return CFileException(FileErrorCauseFromErrno(error), error, path);
}

QString CFileException::GetDetailedMessage() const
{
    // EROFS, for example, maps to Generic yet has a description here, giving "Error accessing
    // <path>: The file system is read-only."
    const QString description = ErrnoDescription(m_osError);
    if (description.isEmpty())
        return GetErrorMessage();
    return inUiLanguage({"Fehler beim Zugriff auf %1: %2", "Error accessing %1: %2"}).arg(m_path, description);
}

const char* CFileException::what() const noexcept
{
    // The pointer stays valid as long as the exception object exists.
    return m_what.constData();
}
