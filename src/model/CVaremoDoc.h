#pragma once

#include "framework/CDocument.h"
#include "model/SortSettingsStore.h"

#include <atomic>
#include <cstdint>
#include <stop_token>
#include <thread>

// The one document: a .vrx file holds the search form's values (the views
// answer HINT_SERIALIZE), and the document carries the busy flag of a search
// run, guards closing during a run and shows the modified marker in the title.
// It carries the application's sort settings to the sort dialog.
class CVaremoDoc : public CDocument
{
public:
    // sortSettings: the application's store, which must outlive the
    // document; without one the document keeps an empty store in memory.
    explicit CVaremoDoc(SortSettingsStore* sortSettings = nullptr);
    ~CVaremoDoc() override;

    SortSettingsStore& GetSortSettings() { return *m_pSortSettings; }

    // Document version, then the HINT_SERIALIZE broadcast with the archive as
    // its hint, then the title marker. Loading refuses any document version
    // but 1 before a view reads anything; the form's block is all or nothing
    // (CFormValues), so a refused file leaves the document as it was.
    void Serialize(CArchive& ar) override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    // During a run: asks the run to stop, closes the window once it has
    // ended, and refuses for now.
    bool CanCloseFrame() override;

    // The window title ends in " (*)" exactly while the document is modified.
    void UpdateTitleMarker();

    static constexpr std::uint32_t DOCUMENT_VERSION = 1;

    // Set and cleared by the search run on the user-interface thread; read by
    // the close-waiting worker.
    std::atomic<bool> m_bBusy{false};
    // The document was read from a file (not new).
    bool m_bLoaded = false;

private:
    static void WaitAndClose(std::stop_token stop, CVaremoDoc* doc, CDocFrame* frame);

    SortSettingsStore m_ownSortSettings;
    SortSettingsStore* m_pSortSettings;
    std::atomic<bool> m_bWaiting{false};
    std::jthread m_waiter;
};
