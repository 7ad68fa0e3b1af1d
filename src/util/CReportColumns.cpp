/*
 * Gives a QTableView its report look and grows its column widths with the content. SetColumns
 * starts each column at its caption's width. AddRow widens the columns for each new row, and
 * m_widths mirrors the widths so the header is never queried. SetColumns must come first, because
 * the size of m_widths decides how many texts AddRow looks at.
 */
#include "util/CReportColumns.h"

#include <QHeaderView>
#include <QTableView>

void SetReportStyle(QTableView* list)
{
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->horizontalHeader()->setSectionsMovable(true);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->verticalHeader()->hide();
}

CReportColumns::CReportColumns(QTableView* list)
    : m_list(list), m_metrics(list->font()), m_maxCharWidth(std::max(1, m_metrics.maxWidth()))
{
}

void CReportColumns::SetColumns(const QStringList& captions)
{
    m_widths.clear();
    for (const QString& caption : captions) {
        m_widths.push_back(GetColumnTextWidth(caption));
        // The column's index is the caption's position in captions.
        m_list->setColumnWidth(int(m_widths.size()) - 1, m_widths.back());
    }
}

void CReportColumns::AddRow(const QStringList& texts)
{
    // Texts past the captions' count are ignored, and columns without a text in this row stay as
    // they are.
    const int columns = int(std::min<qsizetype>(texts.size(), qsizetype(m_widths.size())));
    for (int column = 0; column < columns; ++column)
        Widen(column, texts[column]);
}

void CReportColumns::Widen(int column, const QString& text)
{
    // The text's length times the widest character plus the margin is an upper bound: 10
    // characters at 12 pixels give 136, so a 140-pixel column skips measuring.
    if (text.size() * qsizetype(m_maxCharWidth) + COLUMN_MARGIN <= m_widths[column])
        return;
    const int width = GetColumnTextWidth(text);
    // A measured text no wider than the column leaves it unchanged, so columns never shrink.
    if (width <= m_widths[column])
        return;
    m_widths[column] = width;
    m_list->setColumnWidth(column, width);
}

int CReportColumns::GetColumnTextWidth(const QString& text) const
{
    return m_metrics.horizontalAdvance(text) + COLUMN_MARGIN;
}
