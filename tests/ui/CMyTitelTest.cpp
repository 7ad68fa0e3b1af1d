/*
 * Checks CMyTitel's font fitting and its painting. FitFontSize keeps 12 points when the text fits
 * or is empty. It shrinks for a narrow box until the text, laid out from a 2-pixel inset, ends at
 * least 3 pixels inside the width, and stops near 2 points when nothing fits. The painting test
 * grabs a rendered banner under a light and a dark palette and compares its pixels with the Text
 * colour and with BannerColours.
 */
#include "ui/CMyTitel.h"

#include "support/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cstdlib>

namespace {

TEST(CMyTitel, FontShrinksUntilTheTextFits)
{
    const QString text =
        QStringLiteral("Doppelklick auf einen Listeneintrag öffnet den Dateimanager mit der markierten Datei.");
    const QString family = QFont().family();
    EXPECT_FLOAT_EQ(CMyTitel::FitFontSize(text, family, QSize(2000, 40)), 12.0f);

    const float narrow = CMyTitel::FitFontSize(text, family, QSize(300, 40));
    EXPECT_LT(narrow, 12.0f);
    EXPECT_GT(narrow, 2.0f);
    QFont font(family);
    font.setPointSizeF(narrow);
    // For the width of 300, the text's right edge, laid out from x = 2, must reach no further than
    // 297.
    EXPECT_LE(QFontMetricsF(font).boundingRect(QRectF(2, 2, 1000, 1000), 0, text).right(), 300 - 3);

    EXPECT_LE(CMyTitel::FitFontSize(text, family, QSize(10, 5)), 2.0f);  // stops shrinking; the text overflows
    EXPECT_FLOAT_EQ(CMyTitel::FitFontSize(QString(), family, QSize(100, 20)), 12.0f);
}

// The colours follow the palette, so the text stays readable on a dark one.
TEST(CMyTitel, PaintsBackgroundAndFrameInThePalettesColours)
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Highlight, QColor(48, 140, 198));
    for (const QPalette& palette : {light, dark}) {
        CMyTitel banner(QStringLiteral("Text"));
        banner.setPalette(palette);
        banner.resize(200, 24);
        const QImage image = banner.grab().toImage();
        const CMyTitel::Colours colours = CMyTitel::BannerColours(palette);
        // Both corners of the 200 by 24 banner, top left and bottom right, carry the palette's
        // Text colour as the frame.
        EXPECT_EQ(image.pixelColor(0, 0), palette.color(QPalette::Text));
        EXPECT_EQ(image.pixelColor(199, 23), palette.color(QPalette::Text));
        EXPECT_EQ(image.pixelColor(190, 12), colours.background);
        EXPECT_GT(std::abs(colours.text.lightness() - colours.background.lightness()), 128);
    }
    EXPECT_EQ(CMyTitel::BannerColours(light).background, QColor(203, 226, 241));  // still a light blue
}

} // namespace
