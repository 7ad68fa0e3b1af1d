/*
 * Arranges its items in rows that wrap at the available width. Rows splits the items, kept in
 * insertion order, into runs that fit; each run records its first and last index and its tallest
 * hint. heightForWidth and setGeometry both call Rows with the width inside the contents margins,
 * so the height reported for a width matches the rows that are then placed. ItemGap is the gap
 * both between items and between rows.
 */
#include "ui/FlowLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // QList::value gives null for an index out of range, which is what QLayout expects from itemAt
    // past the end.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

// A nested layout has no spacing of its own until one is set: the style's.
int FlowLayout::ItemGap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget* widget = parentWidget();
    // With no parent widget there is no style to ask, so a fixed 6 pixels is used.
    return widget ? widget->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, widget) : 6;
}

std::vector<FlowLayout::Row> FlowLayout::Rows(int width) const
{
    std::vector<Row> rows;
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        const QSize hint = m_items[i]->sizeHint();
        // A row starts at the first item and wherever the next hint would pass width. Example:
        // width 100, hints 40, 40, 40, gap 6: the second item starts at 46 and ends at 86, so it
        // stays; the third would end at 132 and opens a new row. An item wider than width sits
        // alone in its row.
        if (rows.empty() || x + hint.width() > width) {
            rows.push_back({i, i, 0});
            x = 0;
        }
        rows.back().last = i;
        rows.back().height = std::max(rows.back().height, hint.height());
        x += hint.width() + ItemGap();
    }
    return rows;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    int height = margins.top() + margins.bottom();
    const std::vector<Row> rows = Rows(width - margins.left() - margins.right());
    for (const Row& row : rows)
        height += row.height;
    // Gaps fall only between rows: three rows of height 20 with gap 6 and no margins give 60 + 12
    // = 72.
    return height + ItemGap() * std::max(0, static_cast<int>(rows.size()) - 1);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    width += ItemGap() * std::max(0, count() - 1);
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    for (const Row& row : Rows(area.width())) {
        int x = area.x();
        for (int i = row.first; i <= row.last; ++i) {
            // The last item of a row stretches to the area's right edge; right() is inclusive,
            // hence the + 1. Example: area x 0, width 100, items 40 and 30, gap 6: the second
            // starts at 46 and gets 54.
            const int width = i == row.last ? area.right() + 1 - x : m_items[i]->sizeHint().width();
            m_items[i]->setGeometry(QRect(x, y, width, row.height));
            x += width + ItemGap();
        }
        y += row.height + ItemGap();
    }
}
