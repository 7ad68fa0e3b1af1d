#pragma once

#include "document/SortSettingsStore.h"
#include "framework/CRecentFileList.h"

#include <QStringList>

#include <memory>
#include <vector>

class CMainFrame;
class CVaremoDoc;
class QTranslator;

// The application: chooses the settings file, ties the document and the main
// window together, opens the document named on the command line or a new
// one, and writes the recent files and the sort settings back at the end.
class CVaremoApp
{
public:
    CVaremoApp();
    CVaremoApp(const CVaremoApp&) = delete;
    CVaremoApp& operator=(const CVaremoApp&) = delete;
    ~CVaremoApp();

    // The start-up sequence; false when the process should end. A document
    // on the command line that cannot be opened shows its message, and the
    // window opens with a new document.
    bool InitInstance(const QStringList& arguments);
    // Writes the recent files and the sort settings to the settings file;
    // returns exitCode.
    int ExitInstance(int exitCode);

    CVaremoDoc* GetDocument() const { return m_pDocument.get(); }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    SortSettingsStore& GetSortSettings() { return m_sortSettings; }

private:
    void LoadTranslations();
    void LoadStdProfileSettings();
    bool ProcessShellCommand(const QStringList& arguments);

    std::vector<std::unique_ptr<QTranslator>> m_translators;
    CRecentFileList m_recentFiles;
    SortSettingsStore m_sortSettings;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    // Declared last so it goes first: its close-waiting worker must end
    // before the window it would close.
    std::unique_ptr<CVaremoDoc> m_pDocument;
};
