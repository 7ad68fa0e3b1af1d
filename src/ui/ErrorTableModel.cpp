/*
 * Holds the error rows of a two-column table, appended in batches or cleared as a whole; the
 * display role and CellText both give the path in column 0 and the message in column 1.
 */
#include "ui/ErrorTableModel.h"

#include "framework/StringTable.h"

#include <QFile>

#include <iterator>

namespace {

constexpr int COLUMNS = 2;

}  // namespace

ErrorTableModel::ErrorTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ErrorTableModel::AppendRows(std::vector<ErrorRow> rows)
{
    // An empty batch must not reach beginInsertRows, whose last row would then come before its
    // first.
    if (rows.empty())
        return;
    for (ErrorRow& row : rows) {
        if (row.m_nativePath.isEmpty())
            row.m_nativePath = QFile::encodeName(row.m_strPath);
    }
    // With 3 rows present and 2 appended, rows 3 to 4 are announced.
    beginInsertRows(QModelIndex(), RowCount(), RowCount() + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ErrorTableModel::Clear()
{
    beginResetModel();
    // Swapping with an empty vector also gives back the storage.
    std::vector<ErrorRow>().swap(m_rows);
    endResetModel();
}

QString ErrorTableModel::CellText(int row, int column) const
{
    return column == 0 ? Row(row).m_strPath : Row(row).m_strText;
}

int ErrorTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int ErrorTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant ErrorTableModel::data(const QModelIndex& index, int role) const
{
    // Only the display role; invalid indexes and indexes with a parent give an empty value.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return CellText(index.row(), index.column());
}

QVariant ErrorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMNS)
        return QAbstractTableModel::headerData(section, orientation, role);
    return LoadString(section == 0 ? IDS_COL_FILENAME : IDS_EXPORT_MESSAGE);
}
