/*
 * Turns dialog-unit rectangles into pixels from a font's average letter width and its height.
 */
#include "ui/DialogUnits.h"

#include <QFontMetrics>

// The average width is taken over the 52 Latin letters, rounded.
DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Letters totalling 364 pixels give 364 / 26 = 14, then (14 + 1) / 2 = 7.
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

QRect DialogUnits::toPixels(int x, int y, int width, int height) const
{
    return QRect(x * m_baseX / 4, y * m_baseY / 8, width * m_baseX / 4, height * m_baseY / 8);
}
