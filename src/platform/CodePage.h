#pragma once

#include <QByteArray>
#include <QString>

// The locale's 8-bit character set (UTF-8 on Linux). Unmappable characters
// become the replacement character of the conversion.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
// Whether bytes are text in the locale's 8-bit character set: nothing in them
// would become a replacement character.
bool IsValidAnsi(const QByteArray& bytes);
