#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QTableView;

// Keeps a list's columns as wide as their widest text plus 16 pixels: they
// start at their titles' widths, widen as rows come in and never shrink. A
// text is only measured when it could be wider than its column, so a column
// that has grown costs next to nothing per row.
class ColumnWidener : public QObject
{
public:
    using CellText = std::function<QString(int row, int column)>;

    // Follows the rows inserted into view's model; cellText gives a cell's
    // text without going through QVariant.
    ColumnWidener(QTableView* view, CellText cellText);

    // Every column back to its title's width.
    void ResetToTitles();
    // Widens the columns for the rows first to last.
    void FitRows(int first, int last);

    static constexpr int MARGIN = 16;

private:
    int TextWidth(const QString& text) const;
    bool CannotBeWider(const QString& text, int width) const;
    void Widen(int column, int width);

    QTableView* m_pView;
    CellText m_cellText;
    int m_nWidestAscii = 0;
};
