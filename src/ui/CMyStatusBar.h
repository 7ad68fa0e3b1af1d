#pragma once

#include <QStatusBar>

class QLabel;

// The main window's status bar: pane 0 stretches and shows prompts, captions
// and the walked directory; pane 1 (at least 110 pixels) the file count,
// pane 2 (at least 40 pixels) the error count. Hovering a count pane
// explains it.
class CMyStatusBar : public QStatusBar
{
public:
    explicit CMyStatusBar(QWidget* parent = nullptr);

    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    QLabel* Pane(int index) const { return m_panes[index]; }
    // The tip of pane index: the part after "\n" of its string; none for pane 0.
    QString PaneTip(int index) const;

protected:
    bool event(QEvent* event) override;

private:
    QLabel* m_panes[3] = {};
};
