#include "ui/CMyTitel.h"

#include "support/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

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
    EXPECT_LE(QFontMetricsF(font).boundingRect(QRectF(2, 2, 1000, 1000), 0, text).right(), 300 - 3);

    EXPECT_LE(CMyTitel::FitFontSize(text, family, QSize(10, 5)), 2.0f);  // stops shrinking; the text overflows
    EXPECT_FLOAT_EQ(CMyTitel::FitFontSize(QString(), family, QSize(100, 20)), 12.0f);
}

TEST(CMyTitel, PaintsBackgroundAndFrame)
{
    CMyTitel banner(QStringLiteral("Text"));
    banner.resize(200, 24);
    const QImage image = banner.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(199, 23), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(190, 12), QColor(200, 200, 255));
}

} // namespace
