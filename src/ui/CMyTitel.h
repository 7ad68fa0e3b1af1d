#pragma once

#include <QLabel>

// The form's banner line: its text on a tint of the palette's highlight
// colour inside a frame, in the largest font up to 12 points that keeps it
// 3 pixels clear of the right and bottom edges.
class CMyTitel : public QLabel
{
public:
    using QLabel::QLabel;

    struct Colours
    {
        QColor background;  // the base colour tinted with the highlight
        QColor text;  // also the frame's: the palette's text colour
    };
    static Colours BannerColours(const QPalette& palette);

    // The point size the paint chooses for text in family on a control of size:
    // 12.0 shrinking by 0.1 until the text fits, at most down to 2.0.
    static float FitFontSize(const QString& text, const QString& family, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FontFamily() const;
};
