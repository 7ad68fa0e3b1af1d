#pragma once

#include "engine/MatchingLines.h"

#include <QColor>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QThread;
class ResultRow;

// Shows the matching lines of the selected result row: line numbers, two
// lines of context, the matches highlighted, at most MAX_MATCHES matching
// lines. The file is read on a thread of its own when a row is chosen; a
// file that changed or vanished since the search gives a note.
class PreviewPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MAX_MATCHES = 1000;
    static constexpr int CONTEXT_LINES = 2;

    explicit PreviewPane(QWidget* parent = nullptr);
    ~PreviewPane() override;

    // What the rows shown were found with; no strings: nothing to preview.
    void SetQuery(const LineQuery& query);
    // Reads the row's file in the background; null clears the pane.
    void ShowRow(const ResultRow* row);

    // The pane gives way to the form and the result list on a small screen.
    QSize minimumSizeHint() const override { return {0, 0}; }

    // A marker's yellow, apart from the selection's colour, with black text
    // on light and dark palettes alike.
    static QColor MatchBackground() { return {255, 221, 51}; }

    QString Note() const;
    QPlainTextEdit* Text() const { return m_pText; }

signals:
    // The lines of the last chosen row are shown (tests wait for it).
    void shown();

private:
    void Show(const LinesOfFile& lines, const ResultRow& row);
    void WriteLines(const std::vector<ShownLine>& lines);
    void StopReaders();

    QLabel* m_pNote;
    QPlainTextEdit* m_pText;
    LineQuery m_query;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::vector<QThread*> m_readers;
    unsigned m_generation = 0;
};
