#pragma once

#include <QLayout>
#include <QList>

#include <vector>

// Lays its items out left to right and starts a new row where the next item
// would pass the right edge, so groups stand side by side in a wide window
// and stack in a narrow one. Its height follows from its width. Items keep
// their preferred widths, but the last of each row takes the rest of the row
// and every item takes its row's height, so frames line up.
class FlowLayout : public QLayout
{
public:
    FlowLayout() = default;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    // Every item in one row.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Row
    {
        int first;
        int last;
        int height;
    };

    int ItemGap() const;
    std::vector<Row> Rows(int width) const;

    QList<QLayoutItem*> m_items;
};
