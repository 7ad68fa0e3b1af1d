/*
 * Sets middle elision on every cell's style option. For a tool-tip request it measures the text
 * against the style's text rectangle and hides the tip when the text fits.
 */
#include "ui/MiddleElideDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

void MiddleElideDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
}

bool MiddleElideDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // Other help events, and calls without a view, go to the base class unchanged.
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = view->viewport();
    const QRect textArea = widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The style leaves this much room either side of the text.
    const int margin = widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Text that fits with the margin on both sides was not cut, so the event is handled with no
    // tool tip; otherwise the base class shows the cell's tool tip.
    if (item.fontMetrics.horizontalAdvance(item.text) + 2 * margin <= textArea.width()) {
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
