/*
 * Paints the banner label itself: a frame in the palette's text colour around a tinted fill, and
 * the text in the largest point size, found by shrinking in small steps, whose measured box fits
 * the control.
 */
#include "ui/CMyTitel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// The share of the highlight colour in the background.
constexpr double TINT = 0.25;
// Sizes run 12.0, 11.9, ... down to about 2.0, so a paint measures the text at most about a
// hundred times.
constexpr float START_SIZE = 12.0f;
constexpr float SIZE_STEP = 0.1f;
constexpr float SMALLEST_SIZE = 2.0f;

QFont BannerFont(const QString& family, float size)
{
    QFont font(family);
    font.setPointSizeF(size);
    return font;
}

// The text's box when drawn from (2, 2) without wrapping.
QRectF MeasureText(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).boundingRect(QRectF(2, 2, 1000, 1000), 0, text);
}

bool Fits(const QRectF& box, const QSize& size)
{
    // The box must end 3 pixels inside the control: on a 200 by 20 control its right may reach x
    // 197 and its bottom y 17.
    return box.left() >= 0 && box.top() >= 0 && box.right() <= size.width() - 3 && box.bottom() <= size.height() - 3;
}

} // namespace

float CMyTitel::FitFontSize(const QString& text, const QString& family, const QSize& size)
{
    float points = START_SIZE;
    if (text.isEmpty())
        return points;  // nothing to fit
    // Stops at the first size that fits, or once the size is no longer above 2.0, whether or not
    // the text fits there.
    while (!Fits(MeasureText(text, BannerFont(family, points)), size) && points > SMALLEST_SIZE)
        points -= SIZE_STEP;
    return points;
}

// Light blue under black text on a light palette, a dark blue under light
// text on a dark one.
CMyTitel::Colours CMyTitel::BannerColours(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    // Each channel moves a quarter of the way from base to highlight: base 255 and highlight 51
    // give 255 - 51 = 204.
    const auto mix = [](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * TINT)); };
    const QColor background(mix(base.red(), highlight.red()), mix(base.green(), highlight.green()),
                            mix(base.blue(), highlight.blue()));
    return {background, palette.color(QPalette::Text)};
}

void CMyTitel::paintEvent(QPaintEvent*)
{
    const Colours colours = BannerColours(palette());
    QPainter painter(this);
    painter.fillRect(rect(), colours.background);
    painter.setPen(QPen(colours.text, 1.0));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    const QString family = FontFamily();
    const QFont font = BannerFont(family, FitFontSize(text(), family, size()));
    painter.setFont(font);
    // Drawn into the same box that FitFontSize measured, so the text lands where the fit was
    // checked.
    painter.drawText(MeasureText(text(), font), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QString CMyTitel::FontFamily() const
{
    const QString family = font().family();
    // A family the font database does not know falls back to "Sans Serif" for both the fit and the
    // paint.
    return QFontDatabase::hasFamily(family) ? family : QStringLiteral("Sans Serif");
}
