#pragma once

#include "framework/CView.h"
#include "model/DuplicateGroups.h"
#include "model/SortKey.h"
#include "ui/CommandIds.h"
#include "ui/RemovalCommands.h"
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

// The result list: one row per reported result, eight columns (and the group
// column while it holds duplicate groups), sortable by header click or key
// list, with reveal, open as text, delete and trash on the selected rows,
// which are the marked ones. Duplicate groups are shaded by turns, and "Alle
// bis auf eine markieren" marks all but one file of each by a keep rule. The
// search controller fills its model; it attaches itself to the document on
// construction and starts afresh with every new or opened document. It stays
// attached: the application destroys the document before the window.
class ResultListView : public QTableView, public CView
{
    Q_OBJECT

public:
    // Message boxes; tests put their own in.
    using AskYesNo = std::function<bool(const QString& question)>;
    using ShowError = std::function<void(const QString& text)>;
    // The folder of "in diesem Ordner behalten"; empty when none was chosen.
    using PickFolder = std::function<QString()>;

    ResultListView(CVaremoDoc& doc, QWidget* parent = nullptr);

    // [Optionen] Papierkorb=1|0: whether the Delete key moves to the trash
    // (the default) or deletes for good.
    static bool DeleteKeyTrashes();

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
    // The keep rules' submenu; entries carry their command ids as data.
    QMenu* CreateKeepRuleMenu(QWidget* parent);
    void SetMessageBoxes(AskYesNo ask, ShowError show);
    void SetFolderPicker(PickFolder pick) { m_pickFolder = std::move(pick); }

    // Whether rows of duplicate groups are listed (the keep rules apply).
    bool hasGroups() const;
    // The keep rule's command: marks, in every group, all files but the one
    // it keeps (hard links never); names groups it could not decide.
    void MarkAllButOne(KeepRule rule);
    // The command id of a keep rule.
    static KeepRule KeepRuleOf(int commandId);

    // For the removals: the message boxes, the marking, and the rows of the
    // files that went (the file count follows).
    bool Ask(const QString& question) { return m_askYesNo(question); }
    void Tell(const QString& text) { m_showError(text); }
    void Deselect(const std::vector<int>& rows);
    void RemoveRowsOfFiles(const QSet<QByteArray>& nativePaths);
    void ShowStatus(const QString& text) { emit statusMessage(text); }

    // The state of a header click per column: +1 next click ascending.
    const std::array<int, 10>& ColumnOrder() const { return m_nColumnOrder; }
    // The key list of the header click that ordered the list; null when a
    // key list of its own (the dialog's, the run's) did, or none.
    const SortKey* HeaderSortKeys() const { return m_headerKeys.empty() ? nullptr : m_headerKeys.data(); }

signals:
    // The status bar's file count (the frame's SetFileCount).
    void fileCountChanged(int count);
    // The marked rows changed: how many, and the bytes removing them would free.
    void markedChanged(int count, quint64 freedBytes);
    // A word for the status bar after a command.
    void statusMessage(const QString& text);

public slots:
    // 32775 and 32776: the first selected row; nothing without a selection.
    void OnShowInExplorer();
    void OnShowInNotepad();
    // 32773: question 211, then the files go.
    void OnDeleteMarked();
    // 32777: the files go to the trash.
    void OnMoveToTrash();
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
    void ShowStartFailure(const QString& command);
    // Shows why a started program failed, as long as the list is there.
    LaunchFailed ReportFailure(int messageId, const QString& path);
    void ShowSortIndicator(const SortKey* keys);
    // The group column shows while rows of groups are listed.
    void ShowGroupColumn(bool show);
    void OnRowsInserted(int first, int last);
    void ReportMarked();

    CVaremoDoc& m_doc;
    ResultTableModel* m_pModel;
    ColumnWidener* m_pWidener;
    std::array<int, 10> m_nColumnOrder {};
    std::vector<SortKey> m_headerKeys;  // of the last header click, while it orders the list
    AskYesNo m_askYesNo;
    ShowError m_showError;
    PickFolder m_pickFolder;
    RemovalCommands m_removal {*this};
    bool m_bMarkedReportDue = false;
    bool m_bGroupColumnPlaced = false;
};
