/*
 * Widens a QTableView's columns to fit rows as the model inserts them, trying cheaper checks
 * before dearer ones. A shape key seen before gives its cached width; otherwise summed ASCII
 * advances can show that a text fits. Only then is the text measured, with its width cached per
 * column under its digits-as-0 form. FitRows works column by column, stops at a column's cap and
 * only ever grows a section. ResetToTitles clears the shape-key widths but keeps the measured
 * ones.
 */
#include "util/ColumnWidener.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

ColumnWidener::ColumnWidener(QTableView* view, CellText cellText)
    : QObject(view), m_pView(view), m_cellText(std::move(cellText))
{
    // The advance table is filled once from the view's font, for printable ASCII only; every other
    // entry stays 0, which means "measure".
    const QFontMetrics metrics = view->fontMetrics();
    for (char16_t c = 0x20; c < 0x7F; ++c)
        m_nAdvance[c] = metrics.horizontalAdvance(QChar(c));
    // Follows the model the view has now; each insertion fits just the inserted rows.
    connect(view->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FitRows(first, last); });
}

namespace {

// Past this many texts a column's cache starts afresh.
constexpr qsizetype CACHE_LIMIT = 4096;

QString withDigitsAsZero(const QString& text)
{
    QString key = text;
    // Every nonzero digit becomes 0, so "12.345" and "98.761" share the key "00.000".
    for (QChar& c : key) {
        if (c >= u'1' && c <= u'9')
            c = u'0';
    }
    return key;
}

}  // namespace

void ColumnWidener::ResetToTitles()
{
    QHeaderView* header = m_pView->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    const QAbstractItemModel* model = m_pView->model();
    m_keyed.clear();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        // Titles are measured in the header's font, since the header draws them.
        header->resizeSection(column, metrics.horizontalAdvance(title) + MARGIN);
    }
}

void ColumnWidener::CapColumn(int column, double share)
{
    // A later call for the same column replaces its share.
    m_caps.insert(column, share);
}

// A column at its cap measures no more texts.
void ColumnWidener::FitRows(int first, int last)
{
    const int columns = m_pView->model()->columnCount();
    // Resized on every call so that columns added to the model get caches; existing caches are
    // kept.
    m_measured.resize(static_cast<std::size_t>(columns));
    m_keyed.resize(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        const int cap = Cap(column);
        int width = m_pView->horizontalHeader()->sectionSize(column);
        // Rows stop being looked at once the column reaches its cap.
        for (int row = first; row <= last && width < cap; ++row)
            width = std::max(width, CellWidth(row, column, width));
        // The width is clamped to the cap, and Widen only grows, so a column the user widened past
        // its cap keeps its width.
        Widen(column, std::min(width, cap));
    }
}

int ColumnWidener::Cap(int column) const
{
    const auto share = m_caps.constFind(column);
    if (share == m_caps.constEnd())
        return std::numeric_limits<int>::max();
    // The share applies to the viewport's current width: 0.4 of 1000 pixels caps at 400.
    return static_cast<int>(m_pView->viewport()->width() * share.value());
}

// Kerning only narrows a text, so summed advances that fit leave no doubt.
bool ColumnWidener::FitsByAdvances(const QString& text, int width) const
{
    // The sum starts at MARGIN, so it is compared on the same terms as MeasuredWidth.
    int sum = MARGIN;
    for (QChar c : text) {
        // A character outside the table, or one with a 0 entry, cannot be summed, so the text goes
        // on to be measured.
        const int advance = c.unicode() < 128 ? m_nAdvance[c.unicode()] : 0;
        if (advance == 0)
            return false;
        sum += advance;
        if (sum > width)
            return false;
    }
    return true;
}

int ColumnWidener::CellWidth(int row, int column, int width)
{
    // Without a key function, or with key 0, the text itself decides.
    const quint64 key = m_shapeKey ? m_shapeKey(row, column) : 0;
    if (key == 0)
        return NeededWidth(column, m_cellText(row, column), width);
    QHash<quint64, int>& keyed = m_keyed[static_cast<std::size_t>(column)];
    auto it = keyed.constFind(key);
    if (it == keyed.constEnd()) {
        const QString text = m_cellText(row, column);
        // The first text of a key is measured regardless of the current width, and that width
        // serves every later cell with the key; an empty text stores 0.
        it = keyed.insert(key, text.isEmpty() ? 0 : MeasuredWidth(column, text));
    }
    return it.value();
}

int ColumnWidener::NeededWidth(int column, const QString& text, int width)
{
    if (text.isEmpty() || FitsByAdvances(text, width))
        return 0;
    return MeasuredWidth(column, text);
}

int ColumnWidener::MeasuredWidth(int column, const QString& text)
{
    QHash<QString, int>& cache = m_measured[static_cast<std::size_t>(column)];
    const QString key = withDigitsAsZero(text);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        // Clearing the whole cache bounds its size, and widths are measured again as needed.
        if (cache.size() >= CACHE_LIMIT)
            cache.clear();
        // The real text is measured but stored under its digits-as-0 key, trusting that digits
        // share one width.
        it = cache.insert(key, m_pView->fontMetrics().horizontalAdvance(text) + MARGIN);
    }
    return it.value();
}

void ColumnWidener::Widen(int column, int width)
{
    QHeaderView* header = m_pView->horizontalHeader();
    // Only grows a section, never narrows it.
    if (header->sectionSize(column) < width)
        header->resizeSection(column, width);
}
