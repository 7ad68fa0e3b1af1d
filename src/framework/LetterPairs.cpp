/*
 * Converts bytes to and from letter-pair text. Each byte becomes two letters from 'A' to 'P', low
 * four bits first, so the byte 0x3C gives "MD".
 */
#include "framework/LetterPairs.h"

namespace {

// The value of a letter 'A' to 'P', or -1.
int nibble(QChar letter)
{
    const char16_t unit = letter.unicode();
    // Anything outside 'A' to 'P', lowercase letters included, gives -1, and that makes the whole
    // decode fail.
    return unit >= u'A' && unit <= u'P' ? unit - u'A' : -1;
}

} // namespace

QString EncodeLetterPairs(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += QChar(u'A' + (value & 0x0F));
        text += QChar(u'A' + (value >> 4));
    }
    return text;
}

std::optional<QByteArray> DecodeLetterPairs(const QString& text)
{
    // An odd length cannot form whole pairs, so it is refused before any bytes are allocated.
    if (text.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int low = nibble(text[2 * i]);
        const int high = nibble(text[2 * i + 1]);
        if (low < 0 || high < 0)
            return std::nullopt;
        // The first letter of a pair is the low four bits: "MD" gives 3 * 16 + 12 = 60.
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}
