/*
 * Implements the document. A version word comes before the views' serialized form, and new and
 * opened documents record whether they were loaded. Closing during a run is handed to a background
 * thread that polls the busy flag and closes the frame once the run ends. The title marker is
 * rebuilt after every serialize.
 */
#include "model/CVaremoDoc.h"

#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "framework/CDocFrame.h"
#include "model/HintCodes.h"

#include <chrono>

namespace {

const QString MODIFIED_MARKER = QStringLiteral(" (*)");

} // namespace

CVaremoDoc::CVaremoDoc(SortSettingsStore* sortSettings)
    : m_pSortSettings(sortSettings ? sortSettings : &m_ownSortSettings)
{
}

CVaremoDoc::~CVaremoDoc()
{
    // Assigning an empty jthread requests a stop on the old one and joins it before the members
    // the worker reads are destroyed.
    m_waiter = std::jthread();  // stops and joins a waiting worker
}

void CVaremoDoc::Serialize(CArchive& ar)
{
    // Loading checks the version before the broadcast, so no view reads a file of another version.
    if (ar.IsStoring())
        ar.WriteU32(DOCUMENT_VERSION);
    else if (ar.ReadU32() != DOCUMENT_VERSION)
        throw CArchiveException(CArchiveException::badFormat);
    UpdateAllViews(nullptr, HINT_SERIALIZE, &ar);
    UpdateTitleMarker();
}

bool CVaremoDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    // The flag is set only after the base call succeeds, so a failed new or open leaves it as it
    // was.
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

bool CVaremoDoc::CanCloseFrame()
{
    if (!m_bBusy)
        return CDocument::CanCloseFrame();
    CDocFrame* frame = GetFrame();
    if (!frame)
        return false;
    // The run is asked to cancel on every attempt, even while a waiter already exists.
    frame->RaiseCancel();
    // One worker is enough however often the user tries to close.
    if (!m_bWaiting.exchange(true))
        m_waiter = std::jthread(WaitAndClose, this, frame);
    return false;
}

// The frame is taken on the user-interface thread: the worker reads nothing
// of the document but its two flags.
void CVaremoDoc::WaitAndClose(std::stop_token stop, CVaremoDoc* doc, CDocFrame* frame)
{
    using namespace std::chrono_literals;
    // Polls every 10 ms; a stop request from the destructor ends the wait without closing the
    // window.
    while (doc->m_bBusy && !stop.stop_requested())
        std::this_thread::sleep_for(10ms);
    // The flag is cleared before the close, so a later close attempt can start a new waiter.
    doc->m_bWaiting = false;
    if (!stop.stop_requested())
        frame->CloseMainWindow();
}

void CVaremoDoc::UpdateTitleMarker()
{
    CDocFrame* frame = GetFrame();
    if (!frame)
        return;
    QString title = frame->GetWindowTitle();
    qsizetype end = title.size();
    // Strips any trailing spaces, parentheses and asterisks, so "Suche (*)" becomes "Suche" before
    // the marker is decided again.
    while (end > 0 && QStringView(u" (*)").contains(title[end - 1]))
        --end;
    title.truncate(end);
    if (IsModified())
        title += MODIFIED_MARKER;
    frame->SetWindowTitle(title);
}
