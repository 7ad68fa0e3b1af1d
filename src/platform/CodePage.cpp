/*
 * Converts text to and from the locale's 8-bit encoding through Qt; bytes count as valid when the
 * system decoder reports no error.
 */
#include "platform/CodePage.h"

#include <QStringDecoder>

QByteArray ToAnsi(const QString& text)
{
    return text.toLocal8Bit();
}

QString FromAnsi(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

bool IsValidAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::System);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}
