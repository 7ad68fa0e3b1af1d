#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text form of byte arrays in the settings file: each byte becomes two
// letters, 'A' plus its low four bits, then 'A' plus its high four bits.
QString EncodeLetterPairs(const QByteArray& bytes);

// The bytes of a letter-pair text; nothing for an odd length or a character
// outside 'A' to 'P' (such a value is ignored as a whole).
std::optional<QByteArray> DecodeLetterPairs(const QString& text);
