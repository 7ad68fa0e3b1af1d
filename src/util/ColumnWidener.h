#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <limits>
#include <vector>

class QTableView;

// Keeps a list's columns as wide as their widest text plus 16 pixels: they
// start at their titles' widths, widen as rows come in and never shrink. A
// capped column widens by itself only up to its share of the list's width,
// so one long text cannot push the others out of view; the user may still
// widen it.
// Shaping a text is what costs, so an ASCII text whose summed character
// advances fit the column is not measured, and measured widths are kept per
// column under the text with its digits made 0 (digits share one width), so
// dates, sizes and numbered names are measured once. Where the list can tell
// a text's shape without making the text (a shape key), a key seen before
// costs neither the text nor a measurement.
class ColumnWidener : public QObject
{
public:
    using CellText = std::function<QString(int row, int column)>;
    // Texts with one key have one width; 0: no key, the text decides.
    using ShapeKey = std::function<quint64(int row, int column)>;

    // Follows the rows inserted into view's model; cellText gives a cell's
    // text without going through QVariant.
    ColumnWidener(QTableView* view, CellText cellText);

    // Every column back to its title's width.
    void ResetToTitles();
    // Widens the columns for the rows first to last.
    void FitRows(int first, int last);
    // column widens by itself only up to share (0 to 1) of the viewport's width.
    void CapColumn(int column, double share);
    void SetShapeKey(ShapeKey shapeKey) { m_shapeKey = std::move(shapeKey); }

    static constexpr int MARGIN = 16;

private:
    int CellWidth(int row, int column, int width);
    int NeededWidth(int column, const QString& text, int width);
    int MeasuredWidth(int column, const QString& text);
    bool FitsByAdvances(const QString& text, int width) const;
    void Widen(int column, int width);
    int Cap(int column) const;

    QTableView* m_pView;
    CellText m_cellText;
    ShapeKey m_shapeKey;
    int m_nAdvance[128] = {};  // of each printable ASCII character; 0 for the rest
    std::vector<QHash<QString, int>> m_measured;  // per column
    std::vector<QHash<quint64, int>> m_keyed;  // per column: the width of each shape key
    QHash<int, double> m_caps;  // share of the viewport per capped column
};
