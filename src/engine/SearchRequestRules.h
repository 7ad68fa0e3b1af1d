#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstdint>

// out = field n (from 1) of text split at separator; false when text has
// fewer than n fields. out is emptied first in every case.
bool GetToken(QString& out, const QString& text, int n, QChar separator);

// The items of a comma list: fields trimmed, empty ones dropped, order kept.
QStringList SplitList(const QString& text);

// One name against one pattern of '*' and '?'; only a-z fold to A-Z.
bool MatchWildcard(const QString& name, const QString& pattern);

// Only a-z become A-Z, as towupper does in the classic locale; umlauts stay.
char16_t FoldAsciiUpper(QChar c);
// The same for a name given as Latin-1 bytes (the walk's ASCII names).
bool MatchWildcard(QLatin1String name, const QString& pattern);

// The start directory without trailing '/'; a text made only of '/' stays "/".
QString NormaliseDirectory(const QString& text);

// Size text with unit index (0 Byte, 1 KByte, 2 MByte) to bytes; an empty
// text gives -1. On failure returns false and sets messageId to the string to
// show (209 negative, 210 no unit); value then holds the number as read.
// Numbers beyond the 64-bit range, before or after the unit factor, saturate.
bool SizeTextToBytes(const QString& text, int unitIndex, std::int64_t& value, int& messageId);
