#pragma once

#include "model/ResultRow.h"
#include "model/RowChunks.h"
#include "model/SortKey.h"
#include "platform/RemoveFoundFile.h"

#include <QAbstractTableModel>

#include <memory>
#include <thread>
#include <vector>

// The result list's rows: a table over ResultRow records by value, in the
// order they were reported until a sort reorders them. Its ninth column is
// the duplicate group; the rows of every other group are shaded. Sorting runs on a
// thread of its own, so a million rows sort while the window answers: the
// thread shares the rows (they are not changed while it reads them), forms
// the sorted set and hands it back. Rows appended meanwhile wait in a tail
// and stay after the sorted ones, as if the sort had been at once; a removal
// meanwhile works on a copy and sorts again; a Clear drops the sort.
class ResultTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultTableModel(QObject* parent = nullptr);
    // Waits for a sort that is still running.
    ~ResultTableModel() override;

    void AppendRows(std::vector<ResultRow> rows);
    // Removes every row and gives their memory back; forgets the start
    // directory.
    void Clear();
    // The start directory of the run the rows come from; every run clears the
    // list first, so one root serves all rows.
    void SetRoot(const SearchRoot& root) { m_root = root; }
    const SearchRoot& Root() const { return m_root; }
    // Starts a stable sort under a key list ended by SORT_END; selections
    // follow their rows. A sort asked for while one runs follows it.
    void Sort(const SortKey* keys);
    bool isSorting() const { return m_sortThread.joinable(); }
    // Removes the rows at the given places (ascending, without repeats).
    void RemoveRows(const std::vector<int>& ascendingRows);

    const ResultRow& Row(int row) const;
    int RowCount() const { return static_cast<int>(m_rows->size() + m_tail.size()); }
    // The text of a cell as the list shows it.
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The column title (string table) of a column code.
    static QString ColumnTitle(int column);

signals:
    // A sort's order is in; keys: its key list (valid during the signal).
    void sorted(const SortKey* keys);

private:
    using Rows = RowChunks;

    void StartSort();
    void TakeSorted(Rows inOrder, const std::vector<std::uint32_t>& order, unsigned generation);
    void FollowSelections(const std::vector<std::uint32_t>& order);
    // The rows to change in place: a copy while a sort reads them.
    Rows& EditRows();
    void Retire(std::shared_ptr<Rows> rows);

    std::shared_ptr<Rows> m_rows = std::make_shared<Rows>();
    Rows m_tail;  // appended while a sort runs
    SearchRoot m_root;
    std::vector<SortKey> m_sortKeys;  // of the sort running
    std::vector<SortKey> m_nextSortKeys;  // asked for while it runs; empty: none
    // Counts Clear and RemoveRows: a sort's order fits only the rows it saw.
    unsigned m_generation = 0;
    bool m_bResortAfter = false;
    std::jthread m_sortThread;
};
