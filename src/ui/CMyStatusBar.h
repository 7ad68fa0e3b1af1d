#pragma once

#include <QStatusBar>

class QLabel;

// The main window's status bar: pane 0 stretches and shows prompts, captions
// and the walked directory; pane 1 (at least 110 pixels) the file count,
// pane 2 (at least 40 pixels) the error count; pane 3, after them and only
// while rows are marked, the space removing them would free. Hovering a pane
// but the first
// explains it.
class CMyStatusBar : public QStatusBar
{
public:
    explicit CMyStatusBar(QWidget* parent = nullptr);

    // Pane 3 shows only while it has a text.
    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    QLabel* Pane(int index) const { return m_panes[index]; }
    // The tip of pane index: the part after "\n" of its string; none for pane 0.
    QString PaneTip(int index) const;

protected:
    bool event(QEvent* event) override;

private:
    static constexpr int PANE_COUNT = 4;
    QLabel* m_panes[PANE_COUNT] = {};
};
