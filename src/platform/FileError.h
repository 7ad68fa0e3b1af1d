#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Causes of a failed file operation, in the order their messages are listed.
enum class FileErrorCause {
    None,
    Generic,
    FileNotFound,
    BadPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidFile,
    RemoveCurrentDir,
    DirectoryFull,
    BadSeek,
    HardIO,
    SharingViolation,
    LockViolation,
    DiskFull,
    EndOfFile,
    // Saving refuses what is not a regular file (a directory, device, FIFO,
    // socket or a link to nothing).
    NotRegularFile,
};

// Maps an errno value of a failed call to its cause.
FileErrorCause FileErrorCauseFromErrno(int error);

// The German message of a cause, with the path in place of %1.
QString FileErrorMessage(FileErrorCause cause, const QString& path);

// Our own German sentence for the errno values a user meets most when a file
// cannot be written, opened or removed (read-only file system, full disk,
// name too long, ...), the same whatever locales are installed; empty for
// the others.
QString ErrnoDescription(int error);

// Raised by the file layer; carries the cause, the errno and the path.
class CFileException : public std::exception
{
public:
    CFileException(FileErrorCause cause, int osError, const QString& path);
    static CFileException fromErrno(int error, const QString& path);

    FileErrorCause cause() const { return m_cause; }
    int osError() const { return m_osError; }
    const QString& path() const { return m_path; }
    QString GetErrorMessage() const { return FileErrorMessage(m_cause, m_path); }
    // What happened, for a document that could not be opened or saved: the
    // errno's description with the path where there is one, else the cause's
    // message.
    QString GetDetailedMessage() const;
    const char* what() const noexcept override;

private:
    FileErrorCause m_cause;
    int m_osError;
    QString m_path;
    QByteArray m_what;
};
