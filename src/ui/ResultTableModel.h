#pragma once

#include "model/ResultRow.h"
#include "platform/RemoveFoundFile.h"

#include <QAbstractTableModel>

#include <vector>

class CHint;
struct SortKey;

// The result list's rows: a table over ResultRow records by value. Rows that
// arrive during one event-loop turn are pending: they are appended to the
// rows at once but shown to the view together with one begin/end insert at
// the next turn, so a million announcements do not mean a million view
// updates, and no second list holds them meanwhile. Every operation that
// reorders the rows takes the pending ones in first, so the order stays the
// announced one.
class ResultTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultTableModel(QObject* parent = nullptr);

    // Queues the row of a result hint.
    void AppendResult(const CHint& hint);
    // Inserts the queued rows now.
    void FlushPending();
    // Removes every row, the queued ones too, and gives their memory back;
    // forgets the start directory.
    void Clear();
    // The start directory of the run the rows come from; every run clears the
    // list first, so one root serves all rows.
    void SetRoot(const SearchRoot& root) { m_root = root; }
    const SearchRoot& Root() const { return m_root; }
    // Stable sort under a key list ended by SORT_END; selections follow
    // their rows.
    void Sort(const SortKey* keys);
    // Removes the rows at the given places (ascending, without repeats).
    void RemoveRows(const std::vector<int>& ascendingRows);

    const ResultRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The rows the view knows; pending ones follow them.
    int RowCount() const { return m_nShown; }
    int PendingCount() const { return static_cast<int>(m_rows.size()) - m_nShown; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The column title (string table) of a column code.
    static QString ColumnTitle(int column);

private:
    std::vector<ResultRow> m_rows;  // shown ones first, then the pending ones
    int m_nShown = 0;
    bool m_bFlushQueued = false;
    SearchRoot m_root;
};
