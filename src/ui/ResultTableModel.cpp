#include "ui/ResultTableModel.h"

#include "framework/StringTable.h"
#include "model/CHint.h"
#include "model/CompareRows.h"
#include "model/SortKey.h"

#include <QTimer>

namespace {

constexpr int COLUMN_TITLE_IDS[COLUMN_COUNT] = {IDS_COL_DIRECTORY, IDS_COL_FILENAME, IDS_COL_EXTENSION,
                                                IDS_COL_IS_DIRECTORY, IDS_COL_FOUND, IDS_COL_MODIFIED,
                                                IDS_COL_SIZE, IDS_COL_CHECKSUM};

}  // namespace

ResultTableModel::ResultTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ResultTableModel::AppendResult(const CHint& hint)
{
    const ResultRow* previous = m_rows.empty() ? nullptr : &m_rows.back();
    m_rows.push_back(ResultRow::fromHint(hint, previous));
    if (!m_bFlushQueued) {
        m_bFlushQueued = true;
        QTimer::singleShot(0, this, &ResultTableModel::FlushPending);
    }
}

void ResultTableModel::FlushPending()
{
    m_bFlushQueued = false;
    if (PendingCount() == 0)
        return;
    beginInsertRows(QModelIndex(), m_nShown, static_cast<int>(m_rows.size()) - 1);
    m_nShown = static_cast<int>(m_rows.size());
    endInsertRows();
}

void ResultTableModel::Clear()
{
    beginResetModel();
    std::vector<ResultRow>().swap(m_rows);
    m_nShown = 0;
    m_root = {};
    endResetModel();
}

void ResultTableModel::Sort(const SortKey* keys)
{
    FlushPending();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::uint32_t> order = SortedOrder(m_rows, keys);
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<std::uint32_t> placeOf(order.size());
        for (std::size_t place = 0; place < order.size(); ++place)
            placeOf[order[place]] = static_cast<std::uint32_t>(place);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before)
            after.append(this->index(static_cast<int>(placeOf[static_cast<std::size_t>(index.row())]), index.column()));
        changePersistentIndexList(before, after);
    }
    ApplyOrder(m_rows, order);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultTableModel::RemoveRows(const std::vector<int>& ascendingRows)
{
    // From the last run of neighbouring rows to the first, so places ahead
    // stay valid.
    auto end = ascendingRows.rbegin();
    while (end != ascendingRows.rend()) {
        auto start = end;
        while (std::next(start) != ascendingRows.rend() && *std::next(start) == *start - 1)
            ++start;
        beginRemoveRows(QModelIndex(), *start, *end);
        m_rows.erase(m_rows.begin() + *start, m_rows.begin() + *end + 1);
        m_nShown -= *end - *start + 1;
        endRemoveRows();
        end = std::next(start);
    }
}

int ResultTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int ResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        return Row(index.row()).CellText(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((index.column() == COL_SIZE ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ColumnTitle(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == COL_SIZE ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QString ResultTableModel::ColumnTitle(int column)
{
    return column >= 0 && column < COLUMN_COUNT ? LoadString(COLUMN_TITLE_IDS[column]) : QString();
}
