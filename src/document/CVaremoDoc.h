#pragma once

#include "document/SortSettingsStore.h"
#include "framework/CDocument.h"
#include "model/CFormValues.h"

#include <cstdint>

// The one document: a .vrx file holds the search form's values, which the
// document owns; the form shows and edits them. The document shows the
// modified marker in the title and carries the application's sort settings
// to the sort dialog.
class CVaremoDoc : public CDocument
{
public:
    // sortSettings: the application's store, which must outlive the
    // document; without one the document keeps an empty store in memory.
    explicit CVaremoDoc(SortSettingsStore* sortSettings = nullptr);

    SortSettingsStore& GetSortSettings() { return *m_pSortSettings; }

    const CFormValues& Form() const { return m_form; }
    // Takes new values without marking the document modified; the form marks
    // it when the user changed them.
    void SetForm(const CFormValues& values) { m_form = values; }

    // Document version, then the form block, then the title marker. A load
    // that fails leaves the form as it was.
    void Serialize(CArchive& ar) override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;

    // The window title ends in " (*)" exactly while the document is modified.
    void UpdateTitleMarker();

    static constexpr std::uint32_t DOCUMENT_VERSION = 1;

    // The document was read from a file (not new).
    bool m_bLoaded = false;

private:
    SortSettingsStore m_ownSortSettings;
    SortSettingsStore* m_pSortSettings;
    CFormValues m_form;
};
