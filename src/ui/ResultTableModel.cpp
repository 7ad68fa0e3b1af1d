#include "ui/ResultTableModel.h"

#include "document/GroupTexts.h"
#include "framework/StringTable.h"
#include "model/CompareRows.h"
#include "platform/ThreadPriority.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPalette>

#include <iterator>

namespace {

constexpr int COLUMN_TITLE_IDS[LIST_COLUMN_COUNT] = {IDS_COL_DIRECTORY,    IDS_COL_FILENAME, IDS_COL_EXTENSION,
                                                     IDS_COL_IS_DIRECTORY, IDS_COL_FOUND,    IDS_COL_MODIFIED,
                                                     IDS_COL_SIZE,         IDS_COL_CHECKSUM, IDS_COL_GROUP};

// The base a little towards the text, in light and dark palettes alike: the
// alternate base of common styles is too close to the base to tell groups
// apart.
QBrush groupShade()
{
    constexpr float TEXT_SHARE = 0.1f;
    const QPalette palette = QGuiApplication::palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto mix = [](float a, float b) { return a + (b - a) * TEXT_SHARE; };
    return QColor::fromRgbF(mix(base.redF(), text.redF()), mix(base.greenF(), text.greenF()),
                            mix(base.blueF(), text.blueF()));
}

std::vector<SortKey> copyKeys(const SortKey* keys)
{
    std::vector<SortKey> copy;
    for (; keys->column != SORT_END; ++keys)
        copy.push_back(*keys);
    copy.push_back(*keys);
    return copy;
}

}  // namespace

ResultTableModel::ResultTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Joined while the model is whole: the rows the thread posts are then
// dropped with the model's other events.
ResultTableModel::~ResultTableModel()
{
    if (m_sortThread.joinable())
        m_sortThread.join();
}

void ResultTableModel::AppendRows(std::vector<ResultRow> rows)
{
    if (rows.empty())
        return;
    const int first = RowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    (isSorting() ? m_tail : *m_rows).Append(std::move(rows));
    endInsertRows();
}

const ResultRow& ResultTableModel::Row(int row) const
{
    const auto index = static_cast<std::size_t>(row);
    return index < m_rows->size() ? (*m_rows)[index] : m_tail[index - m_rows->size()];
}

void ResultTableModel::Clear()
{
    ++m_generation;
    m_bResortAfter = false;
    m_nextSortKeys.clear();
    beginResetModel();
    // A sort that still reads the old rows keeps them until it is done.
    Retire(std::exchange(m_rows, std::make_shared<Rows>()));
    m_tail = Rows();
    m_root = {};
    endResetModel();
}

void ResultTableModel::Sort(const SortKey* keys)
{
    if (isSorting()) {
        m_nextSortKeys = copyKeys(keys);
        return;
    }
    m_sortKeys = copyKeys(keys);
    StartSort();
}

void ResultTableModel::StartSort()
{
    m_sortThread =
        std::jthread([this, rows = std::shared_ptr<const Rows>(m_rows), keys = m_sortKeys, generation = m_generation] {
            std::vector<std::uint32_t> order = SortedOrder(*rows, keys.data());
            Rows sorted;
            for (std::uint32_t index : order)
                sorted.push_back((*rows)[index]);
            QMetaObject::invokeMethod(
                this,
                [this, inOrder = std::move(sorted), order = std::move(order), generation]() mutable {
                    TakeSorted(std::move(inOrder), order, generation);
                },
                Qt::QueuedConnection);
        });
}

void ResultTableModel::TakeSorted(Rows inOrder, const std::vector<std::uint32_t>& order, unsigned generation)
{
    m_sortThread.join();
    m_sortThread = std::jthread();
    const bool fits = generation == m_generation;
    if (fits) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        FollowSelections(order);
        inOrder.Append(std::move(m_tail));
        Retire(std::exchange(m_rows, std::make_shared<Rows>(std::move(inOrder))));
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        emit sorted(m_sortKeys.data());
    } else {
        m_rows->Append(std::move(m_tail));
    }
    if (!m_nextSortKeys.empty()) {
        m_sortKeys = std::exchange(m_nextSortKeys, {});
        StartSort();
    } else if (!fits && std::exchange(m_bResortAfter, false)) {
        StartSort();
    }
}

// Only the rows the sort saw move; rows appended since keep their places.
void ResultTableModel::FollowSelections(const std::vector<std::uint32_t>& order)
{
    const QModelIndexList before = persistentIndexList();
    if (before.isEmpty())
        return;
    std::vector<std::uint32_t> placeOf(order.size());
    for (std::size_t place = 0; place < order.size(); ++place)
        placeOf[order[place]] = static_cast<std::uint32_t>(place);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const auto row = static_cast<std::size_t>(index.row());
        const int to = row < placeOf.size() ? static_cast<int>(placeOf[row]) : index.row();
        after.append(this->index(to, index.column()));
    }
    changePersistentIndexList(before, after);
}

// A million rows take long to free: a thread of their own does it. It holds
// nothing but the rows and is never waited for, so the window never waits
// either (a join would, while an earlier set is still being freed).
void ResultTableModel::Retire(std::shared_ptr<Rows> rows)
{
    if (!rows->empty())
        std::thread([rows = std::move(rows)]() mutable {
            LowerThreadPriority();
            rows.reset();
        }).detach();
}

ResultTableModel::Rows& ResultTableModel::EditRows()
{
    if (isSorting()) {
        // The sort keeps reading the old rows; its order no longer fits.
        auto copy = std::make_shared<Rows>(*m_rows);
        copy->Append(std::move(m_tail));
        m_rows = std::move(copy);
        ++m_generation;
        m_bResortAfter = true;
    }
    return *m_rows;
}

void ResultTableModel::RemoveRows(const std::vector<int>& ascendingRows)
{
    if (ascendingRows.empty())
        return;
    Rows& rows = EditRows();
    // From the last run of neighbouring rows to the first, so places ahead
    // stay valid.
    auto end = ascendingRows.rbegin();
    while (end != ascendingRows.rend()) {
        auto start = end;
        while (std::next(start) != ascendingRows.rend() && *std::next(start) == *start - 1)
            ++start;
        beginRemoveRows(QModelIndex(), *start, *end);
        rows.Erase(static_cast<std::size_t>(*start), static_cast<std::size_t>(*end) + 1);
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
    return parent.isValid() ? 0 : LIST_COLUMN_COUNT;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == COL_DIRECTORY))
        return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((index.column() == COL_SIZE ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // Neighbouring groups stand apart by their shade.
    if (role == Qt::BackgroundRole && Row(index.row()).Group() % 2 == 1)
        return groupShade();
    return {};
}

QString ResultTableModel::CellText(int row, int column) const
{
    return column == COL_GROUP ? GroupCellText(Row(row)) : Row(row).CellText(column);
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= LIST_COLUMN_COUNT)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ColumnTitle(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == COL_SIZE ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QString ResultTableModel::ColumnTitle(int column)
{
    return column >= 0 && column < LIST_COLUMN_COUNT ? LoadString(COLUMN_TITLE_IDS[column]) : QString();
}
