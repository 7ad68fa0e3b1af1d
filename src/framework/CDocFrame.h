#pragma once

#include <QString>

// What a document needs from the window that shows it: messages, the save
// question, the file name prompt, the title and the recent-file list.
// The main frame implements it; tests and the command line use their own.
class CDocFrame
{
public:
    enum Answer { Yes, No, Cancel };

    virtual ~CDocFrame() = default;

    // An error message (OK button, exclamation icon).
    virtual void ShowError(const QString& text) = 0;
    virtual Answer AskYesNoCancel(const QString& question) = 0;
    // The path to save to; empty when the user cancelled.
    virtual QString PromptSavePath(const QString& suggestedName) = 0;

    virtual QString GetWindowTitle() const = 0;
    virtual void SetWindowTitle(const QString& title) = 0;
    // The document's title changed: the window shows "<title> - <application>".
    virtual void OnDocumentTitleChanged(const QString& title) = 0;
    virtual void AddToRecentFileList(const QString& path) = 0;
};
