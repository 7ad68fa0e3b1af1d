#pragma once

#include "engine/CRunFeedback.h"
#include "framework/CDocFrame.h"
#include "model/CFormValuesView.h"

#include <QMainWindow>

class CRecentFileList;
class CVaremoDoc;
class QLabel;
class QMenu;
class QProgressBar;

// The main window: File menu, status bar with the run's counts and progress,
// the window title, opening dropped files, and closing through the
// document's close check. The run reaches it as its CRunFeedback, the
// document as its CDocFrame.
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateFileMenu();
    void CreateStatusBar();
    void RebuildRecentFileMenu();
    void OnFileOpen();
    void OnOpenRecentFile(int index);

    CVaremoDoc& m_doc;
    CRecentFileList& m_recentFiles;
    // Stands in for the search form: holds the values a document stores.
    CFormValuesView m_formValues;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pExitSeparator = nullptr;  // the recent files go before it
    QList<QAction*> m_recentActions;
    QLabel* m_pStatusText = nullptr;
    QLabel* m_pFileCount = nullptr;
    QLabel* m_pErrorCount = nullptr;
    QProgressBar* m_pProgress = nullptr;
};
