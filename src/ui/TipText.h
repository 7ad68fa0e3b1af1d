#pragma once

#include <QFont>
#include <QString>

class QPoint;
class QWidget;

// The tip breaks at its line ends ("\r" or "\n") and wraps lines wider than
// 300 pixels: such a text goes out as rich text in a 300-pixel table.
QString WrapTipText(const QString& text, const QFont& font);

// Shows text (wrapped as above) at pos over widget; an empty text hides the tip.
void ShowTip(const QPoint& pos, const QString& text, QWidget* widget);

constexpr int MAX_TIP_WIDTH = 300;
