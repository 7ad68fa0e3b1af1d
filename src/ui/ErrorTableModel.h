#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <vector>

// The error list's rows in arrival order: the path a message concerns (with
// its native bytes, for reveal) and the message.
class ErrorTableModel : public QAbstractTableModel
{
public:
    struct ErrorRow
    {
        QString m_strPath;
        QString m_strText;
        QByteArray m_nativePath;
    };

    explicit ErrorTableModel(QObject* parent = nullptr);

    void AppendRows(std::vector<ErrorRow> rows);
    void Clear();
    const ErrorRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The text of a cell: 0 the path, 1 the message.
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ErrorRow> m_rows;
};
