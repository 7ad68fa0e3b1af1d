#pragma once

#include "framework/CDocFrame.h"
#include "model/RunEvents.h"
#include "ui/WindowState.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <map>

class ErrorListView;
class PreviewPane;
class CMyStatusBar;
class CRecentFileList;
class SearchForm;
class CVaremoDoc;
class ResultListView;
class SearchController;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSplitter;
class QToolBar;

// The main window: menus, tool bar, status bar with the run's counts and
// progress, and a splitter with the search form over the result list and
// the error list. A search controller runs the searches; the frame shows
// what it reports and asks the views directly whether its commands are
// available, each time the event loop goes idle. The document reaches it as
// its CDocFrame.
class CMainFrame : public QMainWindow, public CDocFrame
{
public:
    CMainFrame(CVaremoDoc& doc, CRecentFileList& recentFiles);

    // CDocFrame
    void ShowError(const QString& text) override;
    Answer AskYesNoCancel(const QString& question) override;
    QString PromptSavePath(const QString& suggestedName) override;
    QString GetWindowTitle() const override;
    void SetWindowTitle(const QString& title) override;
    void OnDocumentTitleChanged(const QString& title) override;
    void AddToRecentFileList(const QString& path) override;

    // The status bar's places.
    void SetStatusText(const QString& text);
    void SetFileCount(int n);
    // The error-count pane shows n.
    void SetErrorCount(int n);
    // The file-count pane shows "done/total", then the bar moves to done.
    void SetProgressStep(int done, int total);
    // A new bar 0..total with the phase's caption before it.
    void StartProgress(int total, int captionId);
    // Removes the bar and empties the status text.
    void StopProgress();
    // A message of the string table; %s or %1 replaced by arg.
    void ShowMessage(int stringId, const QString& arg = QString());

    // The enabled state of every command that has a rule, and of the form's
    // "Suchen" button.
    void UpdateCommandUI();

    // The form's values, checked, start a run (a message names what is wrong).
    void OnStartSearch();
    // "Abbrechen ?": Yes asks the run to stop.
    void OnCancelRun();
    void OnDeleteMarked();
    void OnMoveToTrash();
    // The sort dialog; on OK the lists sort by its key list.
    void OnSort();
    // "Ergebnisse exportieren ...".
    void OnExportResults();
    // The status bar's pane of the marked rows: how many, and the bytes
    // removing them would free; empty while none is marked.
    void SetMarkedSpace(int count, quint64 freedBytes);

    QAction* Action(int id) const;
    SearchForm* GetSearchForm() const { return m_pSearchForm; }
    ResultListView* GetResultList() const { return m_pResultList; }
    ErrorListView* GetErrorList() const { return m_pErrorList; }
    PreviewPane* GetPreview() const { return m_pPreview; }
    SearchController& Controller() const { return *m_pController; }
    CMyStatusBar* GetStatusBar() const { return m_wndStatusBar; }
    QSplitter* GetSplitter() const { return m_wndSplitter; }
    QToolBar* GetToolBar() const { return m_wndToolBar; }
    QProgressBar* GetProgressBar() const { return m_pProgress; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddCommand(int id, const QString& caption, const QList<QKeySequence>& keys = {});
    void CreateActions();
    void CreateCleanupActions();
    void CreateFileMenu();
    void CreateLanguageMenu(QMenu* view);
    void CreateMenus();
    void CreateToolBar();
    void SetToolBarIcons();
    void CreateStatusBar();
    void CreateClient();
    void CreateListPanes();
    void CreatePreviewCommand();
    QWidget* CreateResultArea();
    void ConnectController();
    void SetInitialSize();
    void SetInitialPaneHeights();
    void FitPreview();
    void RestoreWindowState();
    void RestorePaneHeights();
    void RestoreColumnWidths();
    void SaveWindowState() const;
    int FittedFormHeight() const;
    void FitFormPane();
    void RebuildRecentFileMenu();
    // Asks before a save replaces an existing file, naming the file a link
    // leads to.
    bool ConfirmReplace(const QString& path);
    void OnFileOpen();
    void OnOpenRecentFile(const QString& path);
    void OnRunEnded(const RunSummary& summary);
    void ShowSearchProblem(const QString& problem);
    void OnWindowSplit();
    bool OnSplitKey(int key);
    void EndSplitMode(bool keep);
    void ActivatePane(int step);

    CVaremoDoc& m_doc;
    CRecentFileList& m_recentFiles;
    QSplitter* m_wndSplitter = nullptr;
    CMyStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QProgressBar* m_pProgress = nullptr;
    SearchForm* m_pSearchForm = nullptr;
    QScrollArea* m_pFormPane = nullptr;
    ResultListView* m_pResultList = nullptr;
    ErrorListView* m_pErrorList = nullptr;
    PreviewPane* m_pPreview = nullptr;
    QSplitter* m_wndResultArea = nullptr;  // the result list over the preview
    SearchController* m_pController = nullptr;
    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pKeepRuleMenu = nullptr;
    QAction* m_pExitSeparator = nullptr;  // the recent files go before it
    QList<QAction*> m_recentActions;
    bool m_bPaneHeightsSet = false;
    bool m_bFormPaneMoved = false;  // by the user: the form pane keeps its height
    QString m_strShownProblem;  // why "Suchen" is grey, as the status bar shows it
    int m_nSplitHandle = 0;  // 1 or 2 while "Teilen" moves a splitter bar
    QList<int> m_splitSizesBefore;
    WindowState m_restoredState;  // as the last window was left
};
