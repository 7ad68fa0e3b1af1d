#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised when archive data is malformed or ends too early; carries the German
// message that the user sees.
class CArchiveException : public std::exception
{
public:
    enum Cause { endOfFile, badFormat };

    explicit CArchiveException(Cause cause);

    Cause cause() const { return m_cause; }
    QString GetErrorMessage() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Cause m_cause;
    QByteArray m_what;
};
