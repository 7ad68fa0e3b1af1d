#include "platform/FileError.h"

#include <cerrno>

FileErrorCause FileErrorCauseFromErrno(int error)
{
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
    case EISDIR:
        return FileErrorCause::AccessDenied;
    case EBADF:
        return FileErrorCause::InvalidFile;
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

const char* messageTemplate(FileErrorCause cause)
{
    switch (cause) {
    case FileErrorCause::None:
        return "Kein Fehler aufgetreten.";
    case FileErrorCause::Generic:
        break;
    case FileErrorCause::FileNotFound:
        return "%1 wurde nicht gefunden.";
    case FileErrorCause::BadPath:
        return "%1 enthält eine falsche Pfadangabe.";
    case FileErrorCause::TooManyOpenFiles:
        return "%1 konnte nicht geöffnet werden, da zu viele Dateien geöffnet sind.";
    case FileErrorCause::AccessDenied:
        return "Zugriff auf %1 wurde verweigert.";
    case FileErrorCause::InvalidFile:
        return "%1 wurde ein falsches Dateihandle zugeordnet.";
    case FileErrorCause::RemoveCurrentDir:
        return "Das Verzeichnis %1 konnte nicht entfernt werden, da es das aktuelle Verzeichnis ist. ";
    case FileErrorCause::DirectoryFull:
        return "%1 konnte nicht erstellt werden, da das Verzeichnis voll ist.";
    case FileErrorCause::BadSeek:
        return "Positionierungsfehler auf %1.";
    case FileErrorCause::HardIO:
        return "Hardware-E/A-Fehler beim Zugriff auf %1.";
    case FileErrorCause::SharingViolation:
        return "Freigabeverletzung beim Zugriff auf %1.";
    case FileErrorCause::LockViolation:
        return "Sperrverletzung beim Zugriff auf %1.";
    case FileErrorCause::DiskFull:
        return "Beim Zugriff auf %1 wurde ein voller Datenträger gemeldet.";
    case FileErrorCause::EndOfFile:
        return "Es wurde versucht, auf eine Stelle hinter dem Ende von %1 zuzugreifen.";
    case FileErrorCause::NotRegularFile:
        return "%1 ist keine gewöhnliche Datei (etwa ein Verzeichnis, ein Gerät oder eine FIFO) "
               "und wird nicht überschrieben.";
    }
    return "Unbekannter Fehler beim Zugriff auf %1.";
}

const char* errnoText(int error)
{
    switch (error) {
    case EROFS: return "Das Dateisystem ist schreibgeschützt.";
    case ENOSPC: return "Auf dem Datenträger ist kein Platz mehr frei.";
    case EDQUOT: return "Das Speicherkontingent (Quota) ist erschöpft.";
    case EACCES: return "Die Zugriffsrechte erlauben das nicht.";
    case ENAMETOOLONG: return "Der Dateiname oder der Pfad ist zu lang.";
    case ELOOP: return "Zu viele symbolische Verknüpfungen hintereinander (vielleicht eine Schleife).";
    case EISDIR: return "Das ist ein Verzeichnis.";
    case ETXTBSY: return "Die Datei wird gerade als Programm ausgeführt.";
    case EBUSY: return "Die Datei oder das Gerät ist belegt.";
    default: return nullptr;
    }
}

}  // namespace

QString ErrnoDescription(int error)
{
    return QString::fromUtf8(errnoText(error));
}

QString FileErrorMessage(FileErrorCause cause, const QString& path)
{
    const QString text = QString::fromUtf8(messageTemplate(cause));
    return cause == FileErrorCause::None ? text : text.arg(path);
}

CFileException::CFileException(FileErrorCause cause, int osError, const QString& path)
    : m_cause(cause), m_osError(osError), m_path(path), m_what(FileErrorMessage(cause, path).toUtf8())
{
}

CFileException CFileException::fromErrno(int error, const QString& path)
{
    return CFileException(FileErrorCauseFromErrno(error), error, path);
}

QString CFileException::GetDetailedMessage() const
{
    const QString description = ErrnoDescription(m_osError);
    if (description.isEmpty())
        return GetErrorMessage();
    return QStringLiteral("Fehler beim Zugriff auf %1: %2").arg(m_path, description);
}

const char* CFileException::what() const noexcept
{
    return m_what.constData();
}
