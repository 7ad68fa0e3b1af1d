/*
 * Prepares and shows tool tips: line ends are made "\n", and a tip with any line wider than
 * MAX_TIP_WIDTH in the given font becomes escaped rich text in a fixed-width table that Qt wraps.
 */
#include "ui/TipText.h"

#include <QFontMetrics>
#include <QPoint>
#include <QToolTip>

QString WrapTipText(const QString& text, const QFont& font)
{
    QString plain = text;
    // "\r\n" is replaced first so that it becomes one line end, not two.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QFontMetrics metrics(font);
    bool wide = false;
    for (const QString& line : plain.split(u'\n'))
        wide = wide || metrics.horizontalAdvance(line) > MAX_TIP_WIDTH;
    if (!wide)
        return plain;
    // Escaping keeps the tip's text from being read as markup, and "\n" becomes <br> because rich
    // text ignores line ends.
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(MAX_TIP_WIDTH)
        .arg(plain.toHtmlEscaped().replace(u'\n', QLatin1String("<br>")));
}

void ShowTip(const QPoint& pos, const QString& text, QWidget* widget)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(pos, WrapTipText(text, QToolTip::font()), widget);
}
