#pragma once

#include <QString>

#include <atomic>

// Progress modes of CRunFeedback::Progress.
enum ProgressMode : int {
    PROGRESS_POS = 0,
    PROGRESS_START = 1,
    PROGRESS_STOP = 2,
};

// How a search run talks to its surroundings: status text, counts, progress,
// validation messages and the cancel check. The main window, the command-line
// front end and the tests implement it.
class CRunFeedback
{
public:
    virtual ~CRunFeedback() = default;

    virtual void SetStatusText(const QString& text) = 0;
    // The file-count pane shows n ("%d").
    virtual void SetFileCount(int n) = 0;
    // The file-count pane shows "done/total", then the bar moves to done.
    virtual void SetProgressStep(int done, int total) = 0;
    // PROGRESS_START: new bar 0..value with caption string textId (0: none);
    // PROGRESS_POS: move the bar, nothing without a bar; PROGRESS_STOP: remove
    // the bar and empty the status text. Other modes do nothing.
    virtual void Progress(int value, int mode, int textId = 0) = 0;
    // Lets the user act (the window dispatches waiting events here), then
    // returns m_bCancel.
    virtual bool CheckCancel() { return m_bCancel.load(); }
    // A validation message of the string table; %s or %1 replaced by arg.
    virtual void ShowMessage(int stringId, const QString& arg = QString()) = 0;

    // Raised by the user (or a signal handler); cleared by every run at its start.
    std::atomic<bool> m_bCancel{false};
};
