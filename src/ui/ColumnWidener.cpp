/*
 * Widens a table's columns to their texts: the constructor measures the widest printable ASCII
 * character and hooks row insertion, FitRows grows each column to its widest new cell, and a cheap
 * length bound spares most measurements.
 */
#include "ui/ColumnWidener.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

ColumnWidener::ColumnWidener(QTableView* view, CellText cellText)
    : QObject(view), m_pView(view), m_cellText(std::move(cellText))
{
    const QFontMetrics metrics = view->fontMetrics();
    // Printable ASCII only, 0x20 to 0x7E; this bound feeds CannotBeWider.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        m_nWidestAscii = std::max(m_nWidestAscii, metrics.horizontalAdvance(QChar(c)));
    // Follows the model set on the view at construction, so the view must have its model before
    // this runs.
    connect(view->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FitRows(first, last); });
}

void ColumnWidener::ResetToTitles()
{
    QHeaderView* header = m_pView->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    const QAbstractItemModel* model = m_pView->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        header->resizeSection(column, metrics.horizontalAdvance(title) + MARGIN);
    }
}

void ColumnWidener::FitRows(int first, int last)
{
    const int columns = m_pView->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        // Starts from the column's current width, so new rows can only widen it.
        int width = m_pView->horizontalHeader()->sectionSize(column);
        for (int row = first; row <= last; ++row) {
            const QString text = m_cellText(row, column);
            if (!CannotBeWider(text, width))
                width = std::max(width, TextWidth(text));
        }
        Widen(column, width);
    }
}

int ColumnWidener::TextWidth(const QString& text) const
{
    return m_pView->fontMetrics().horizontalAdvance(text) + MARGIN;
}

// An ASCII text is at most its length times the widest ASCII character.
bool ColumnWidener::CannotBeWider(const QString& text, int width) const
{
    // With the widest ASCII character 10 pixels, a 12-character text is at most 120 + 16 = 136: a
    // column of 150 skips measuring it, one of 130 measures.
    if (text.size() * m_nWidestAscii + MARGIN > width)
        return false;
    // A character of 0x80 or above may be wider than any ASCII one, so such a text is always
    // measured.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

void ColumnWidener::Widen(int column, int width)
{
    QHeaderView* header = m_pView->horizontalHeader();
    if (header->sectionSize(column) < width)
        header->resizeSection(column, width);
}
