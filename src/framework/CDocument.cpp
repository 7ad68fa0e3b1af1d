/*
 * Runs the document's life cycle. Each File command (NewDocument, OpenDocument, DoSave) first
 * settles unsaved changes through SaveModified, then runs the overridable On… step, and only on
 * success updates path, title and recent files and refreshes the views. Opening streams the file
 * into Serialize. Saving serializes into a memory buffer and hands the finished bytes to the file
 * writer, so the disk is touched only after Serialize has completed. Every failure becomes one
 * message through ReportError.
 */
#include "framework/CDocument.h"

#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "framework/CDocFrame.h"
#include "framework/CView.h"
#include "framework/FileAccess.h"
#include "framework/StringTable.h"
#include "platform/FileError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

// The default writer replaces the file atomically; SetFileWriter can swap it, for example to
// capture the bytes instead.
CDocument::CDocument()
    : m_strTitle(LoadString(IDS_UNTITLED)), m_writeFile([](const QString& path, const QByteArray& bytes) {
          WriteFileAtomically(path, bytes);
      })
{
}

void CDocument::AddView(CView* view)
{
    // Attaching a view twice is ignored, so each view gets one initial update per refresh.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    // Erase-remove drops every occurrence of the view; a view that is not attached changes
    // nothing.
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CDocument::SendInitialUpdate()
{
    // Iterates a copy, so a view that attaches or detaches views inside OnInitialUpdate cannot
    // invalidate the loop.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        view->OnInitialUpdate();
}

void CDocument::Serialize(CArchive&)
{
}

void CDocument::SetPathName(const QString& path)
{
    const QFileInfo info(path);
    // Stores the absolute path, which is also what the recent-file list receives.
    m_strPathName = info.absoluteFilePath();
    SetTitle(info.fileName());
    if (m_pFrame)
        m_pFrame->AddToRecentFileList(m_strPathName);
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    if (m_pFrame)
        m_pFrame->OnDocumentTitleChanged(title);
}

void CDocument::ReportError(const QString& text)
{
    // Kept even when a frame shows it, so GetLastError always holds the latest message.
    m_strLastError = text;
    if (m_pFrame)
        m_pFrame->ShowError(text);
}

bool CDocument::OnNewDocument()
{
    m_strPathName.clear();
    SetModifiedFlag(false);
    SetTitle(LoadString(IDS_UNTITLED));
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    try {
        QFile file;
        OpenFileForReading(path, file);
        CArchive ar(file, CArchive::load, path);
        Serialize(ar);
    } catch (const CFileException& e) {
        ReportError(e.GetDetailedMessage());
        return false;
    } catch (const CArchiveException& e) {
        ReportError(e.GetErrorMessage());
        return false;
    } catch (const std::exception&) {
        ReportError(LoadString(IDS_OPEN_FAILED));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path)
{
    try {
        // Serializing into memory first means a Serialize that throws leaves the old file as it
        // was. An archive error while storing reaches the std::exception branch.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(buffer, CArchive::store, path);
        Serialize(ar);
        m_writeFile(path, buffer.data());
    } catch (const CFileException& e) {
        ReportError(e.GetDetailedMessage());
        return false;
    } catch (const std::exception&) {
        ReportError(LoadString(IDS_SAVE_FAILED));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::CanCloseFrame()
{
    return SaveModified();
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    // The question names the full path once the document has one, else its title.
    const QString name = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    // Without a frame nobody can be asked, so the changes are kept and the caller stops.
    if (!m_pFrame)
        return false;
    switch (m_pFrame->AskYesNoCancel(LoadString(IDS_ASK_TO_SAVE).arg(name))) {
    case CDocFrame::Yes:
        // The outcome depends on the save: a cancelled path prompt or a failed save returns false
        // and keeps the document open.
        return DoFileSave();
    case CDocFrame::No:
        return true;
    case CDocFrame::Cancel:
        break;
    }
    return false;
}

bool CDocument::NewDocument()
{
    if (!SaveModified() || !OnNewDocument())
        return false;
    SendInitialUpdate();
    return true;
}

bool CDocument::OpenDocument(const QString& path)
{
    if (!SaveModified() || !OnOpenDocument(path))
        return false;
    // Path and title change only after a successful read, never for a failed open.
    SetPathName(path);
    SendInitialUpdate();
    return true;
}

bool CDocument::DoFileSave()
{
    return DoSave(m_strPathName);
}

bool CDocument::DoSave(const QString& path)
{
    QString target = path;
    // An empty path prompts, suggesting the current path or, if there is none, the title.
    if (target.isEmpty()) {
        if (!m_pFrame)
            return false;
        target = m_pFrame->PromptSavePath(m_strPathName.isEmpty() ? m_strTitle : m_strPathName);
        if (target.isEmpty())
            return false;
    }
    if (!OnSaveDocument(target))
        return false;
    // The saved-to path becomes the document's path, which also renames the title and updates the
    // recent files.
    SetPathName(target);
    return true;
}
