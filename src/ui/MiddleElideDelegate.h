#pragma once

#include <QStyledItemDelegate>

// Draws a cell's text elided in the middle, so that both ends of a long path
// stay in view. The cell's tool tip shows only where the text was cut.
class MiddleElideDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
