/*
 * Moves the search form's values through storing and loading. It writes or checks the document
 * version before the form block, and after every serialize it brings the window title's modified
 * marker into line with the document's modified state.
 */
#include "document/CVaremoDoc.h"

#include "document/FormFile.h"
#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "framework/CDocFrame.h"

namespace {

const QString MODIFIED_MARKER = QStringLiteral(" (*)");

}  // namespace

CVaremoDoc::CVaremoDoc(SortSettingsStore* sortSettings)
    : m_pSortSettings(sortSettings ? sortSettings : &m_ownSortSettings)
{
}

void CVaremoDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteU32(DOCUMENT_VERSION);
        SerializeForm(m_form, ar);
    } else {
        // Any other version is refused before the form block is read, so the form keeps its
        // values.
        if (ar.ReadU32() != DOCUMENT_VERSION)
            throw CArchiveException(CArchiveException::badFormat);
        SerializeForm(m_form, ar);
    }
    UpdateTitleMarker();
}

bool CVaremoDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    m_bLoaded = false;
    return true;
}

bool CVaremoDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    m_bLoaded = true;
    return true;
}

void CVaremoDoc::UpdateTitleMarker()
{
    CDocFrame* frame = GetFrame();
    if (!frame)
        return;
    QString title = frame->GetWindowTitle();
    qsizetype end = title.size();
    // Strips every trailing space, parenthesis and asterisk, in any mix, so an existing marker is
    // removed before one is added again.
    while (end > 0 && QStringView(u" (*)").contains(title[end - 1]))
        --end;
    title.truncate(end);
    if (IsModified())
        title += MODIFIED_MARKER;
    frame->SetWindowTitle(title);
}
