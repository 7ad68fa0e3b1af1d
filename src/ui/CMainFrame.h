#pragma once

#include "engine/CRunFeedback.h"
#include "framework/CDocFrame.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <map>

class CMyStatusBar;
class CRecentFileList;
class CTextView;
class CVaremoDoc;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSplitter;
class QToolBar;

// The main window: menus, tool bar, status bar with the run's counts and
// progress, and a splitter with the search form over the result list and
// the error list. Its commands ask the views through query hints whether
// they are available, each time the event loop goes idle and at every cancel
// check of a run. The run reaches it as its CRunFeedback, the document as its
// CDocFrame.
class CMainFrame : public QMainWindow, public CDocFrame, public CRunFeedback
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
    void RaiseCancel() override;
    void CloseMainWindow() override;

    // CRunFeedback
    void SetStatusText(const QString& text) override;
    void SetFileCount(int n) override;
    void SetProgressStep(int done, int total) override;
    void Progress(int value, int mode, int textId = 0) override;
    bool CheckCancel() override;
    void ShowMessage(int stringId, const QString& arg = QString()) override;

    // The error-count pane shows n.
    void SetErrorCount(int n);

    // The enabled state of every command that has a rule, and of the form's
    // "Suchen" button.
    void UpdateCommandUI();

    void OnStartSearch();
    // "Abbrechen ?": Yes raises the cancel flag.
    void OnCancelRun();
    void OnDeleteMarked();
    // The sort dialog; on OK the lists sort by its key list.
    void OnSort();

    // Commands that replace the document (new, open, recent file, dropped
    // file) do not pull it from under a running search: they cancel the run
    // and act once it has ended. The last one asked for wins.
    void RunOrDefer(std::function<void()> command);

    QAction* Action(int id) const;
    CTextView* GetTextView() const { return m_pTextView; }
    CMyStatusBar* GetStatusBar() const { return m_wndStatusBar; }
    QSplitter* GetSplitter() const { return m_wndSplitter; }
    QToolBar* GetToolBar() const { return m_wndToolBar; }
    QProgressBar* GetProgressBar() const { return m_pProgress; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddCommand(int id, const QString& caption, const QList<QKeySequence>& keys = {});
    void CreateActions();
    void CreateFileMenu();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateClient();
    void CreateListPanes();
    void SetInitialPaneHeights();
    void RebuildRecentFileMenu();
    // Asks before a save replaces an existing file, naming the file a link
    // leads to.
    bool ConfirmReplace(const QString& path);
    void OnFileOpen();
    void OnOpenRecentFile(const QString& path);
    void OnRunEnded();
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
    CTextView* m_pTextView = nullptr;
    QScrollArea* m_pFormPane = nullptr;
    QWidget* m_pResultPane = nullptr;
    QWidget* m_pErrorPane = nullptr;
    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pExitSeparator = nullptr;  // the recent files go before it
    QList<QAction*> m_recentActions;
    std::function<void()> m_pendingCommand;
    bool m_bPaneHeightsSet = false;
    int m_nSplitHandle = 0;  // 1 or 2 while "Teilen" moves a splitter bar
    QList<int> m_splitSizesBefore;
};
