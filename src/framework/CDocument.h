#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class CArchive;
class CDocFrame;
class CView;

// Document base: keeps its views in attach order and refreshes them after a
// new or opened document, and runs the standard document steps (new, open, save, save as, the question
// before losing changes) with their messages through the frame.
class CDocument
{
public:
    // Writes a document's bytes to its path; raises CFileException.
    using FileWriter = std::function<void(const QString& path, const QByteArray& bytes)>;

    CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    virtual ~CDocument() = default;

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& views() const { return m_views; }

    // Calls OnInitialUpdate on every view, in attach order.
    void SendInitialUpdate();

    // The window for messages and the title; may be null (then messages are
    // only kept in GetLastError).
    void SetFrame(CDocFrame* frame) { m_pFrame = frame; }
    CDocFrame* GetFrame() const { return m_pFrame; }

    virtual void Serialize(CArchive& ar);
    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    const QString& GetPathName() const { return m_strPathName; }
    // Also sets the title to the file name and adds the path to the recent files.
    void SetPathName(const QString& path);
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);

    // Steps a document may extend. New: no path, title "Unbenannt", not modified.
    virtual bool OnNewDocument();
    // Reads the file through Serialize; reports a failure and returns false.
    virtual bool OnOpenDocument(const QString& path);
    // Writes through Serialize, then atomically; a failure keeps the old file.
    virtual bool OnSaveDocument(const QString& path);
    // Whether the window may close now; asks about unsaved changes.
    virtual bool CanCloseFrame();

    // The File commands: each asks about unsaved changes first where needed
    // and runs the views' initial update after a new or opened document.
    bool NewDocument();
    bool OpenDocument(const QString& path);
    // Saves to the document's path, asking for one when there is none.
    bool DoFileSave();
    // Saves to path; an empty path asks for one (save as).
    bool DoSave(const QString& path);
    // "Änderungen in %1 speichern?": Yes saves, No discards, Cancel stops.
    bool SaveModified();

    // The last message reported, for callers without a window.
    const QString& GetLastError() const { return m_strLastError; }
    void SetFileWriter(FileWriter writer) { m_writeFile = std::move(writer); }

protected:
    void ReportError(const QString& text);

private:
    std::vector<CView*> m_views;
    CDocFrame* m_pFrame = nullptr;
    bool m_bModified = false;
    QString m_strPathName;
    QString m_strTitle;
    QString m_strLastError;
    FileWriter m_writeFile;
};
