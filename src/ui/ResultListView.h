#pragma once

#include "framework/CView.h"
#include "model/SortKey.h"
#include "util/FileLauncher.h"

#include <QByteArray>
#include <QSet>
#include <QTableView>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class CVaremoDoc;
class ColumnWidener;
class QMenu;
class ResultTableModel;

// The result list: one row per reported result, eight columns, sortable by
// header click or key list, with reveal, open as text and delete on the
// selected rows. The search controller fills its model; it attaches itself
// to the document on construction and starts afresh with every new or
// opened document. It stays attached: the application destroys the document
// before the window.
class ResultListView : public QTableView, public CView
{
    Q_OBJECT

public:
    // Commands of the list and its context menu.
    enum Command : int {
        ID_DELETE_MARKED = 32773,
        ID_SHOW_IN_EXPLORER = 32775,
        ID_SHOW_IN_NOTEPAD = 32776,
    };

    // Message boxes; tests put their own in.
    using AskYesNo = std::function<bool(const QString& question)>;
    using ShowError = std::function<void(const QString& text)>;

    ResultListView(CVaremoDoc& doc, QWidget* parent = nullptr);

    // A new or opened document: no rows, columns at their titles' widths,
    // every header click starts ascending again.
    void OnInitialUpdate() override;

    ResultTableModel& Rows() const { return *m_pModel; }
    // The places of the selected rows, ascending.
    std::vector<int> SelectedRows() const;
    int SelectedCount() const;
    // The context menu with its entries greyed for the current selection;
    // entries carry their command ids as data.
    QMenu* CreateContextMenu(QWidget* parent);
    void SetMessageBoxes(AskYesNo ask, ShowError show);

    // The state of a header click per column: +1 next click ascending.
    const std::array<int, 10>& ColumnOrder() const { return m_nColumnOrder; }
    // The key list of the header click that ordered the list; null when a
    // key list of its own (the dialog's, the run's) did, or none.
    const SortKey* HeaderSortKeys() const { return m_headerKeys.empty() ? nullptr : m_headerKeys.data(); }

signals:
    // The status bar's file count (the frame's SetFileCount).
    void fileCountChanged(int count);

public slots:
    // 32775 and 32776: the first selected row; nothing without a selection.
    void OnShowInExplorer();
    void OnShowInNotepad();
    // 32773: question 211, then the files go.
    void OnDeleteMarked();
    // The full paths of the selected rows, one per line, to the clipboard.
    void CopySelection();
    void OnColumnClick(int column);
    // Sorts in the background; the header shows the first key once the
    // order is in.
    void SortBy(const SortKey* keys);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<std::pair<int, int>> SelectedSpans() const;
    void ShowInExplorer(int row);
    void ShowInNotepad(int row);
    void DeleteAllRows();
    // Removes the rows of these files, wherever they are now.
    void RemoveRowsOf(const QSet<QByteArray>& nativePaths);
    void ShowStartFailure(const QString& command);
    // Shows why a started program failed, as long as the list is there.
    LaunchFailed ReportFailure(int messageId, const QString& path);
    void ShowSortIndicator(const SortKey* keys);

    CVaremoDoc& m_doc;
    ResultTableModel* m_pModel;
    ColumnWidener* m_pWidener;
    std::array<int, 10> m_nColumnOrder {};
    std::vector<SortKey> m_headerKeys;  // of the last header click, while it orders the list
    AskYesNo m_askYesNo;
    ShowError m_showError;
};
