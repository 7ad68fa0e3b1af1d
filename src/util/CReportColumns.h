#pragma once

#include <QFontMetrics>
#include <QStringList>

#include <vector>

class QTableView;

// Report look of a list: grid lines, whole rows selected, columns movable by
// dragging their headers.
void SetReportStyle(QTableView* list);

// The column widths of a report list: each column is as wide as its widest
// text so far plus 16 pixels and never shrinks. A text that cannot be wider
// than its column is not measured, so adding a million rows stays cheap.
class CReportColumns
{
public:
    explicit CReportColumns(QTableView* list);

    // Starts afresh: one column per caption, as wide as its caption.
    void SetColumns(const QStringList& captions);
    // Widens every column whose text in this row is wider than the column.
    void AddRow(const QStringList& texts);
    // The text's width in the list's font plus the margin.
    int GetColumnTextWidth(const QString& text) const;
    int ColumnWidth(int column) const { return m_widths.at(column); }

    static constexpr int COLUMN_MARGIN = 16;

private:
    void Widen(int column, const QString& text);

    QTableView* m_list;
    QFontMetrics m_metrics;
    int m_maxCharWidth;
    std::vector<int> m_widths;
};
