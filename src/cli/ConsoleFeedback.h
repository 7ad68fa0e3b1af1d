#pragma once

#include "model/RunEvents.h"

#include <QString>

#include <cstdio>

// The command-line front end's status: validation messages on the error
// stream, and when that is a terminal one progress line redrawn in place
// (the run already throttles its reports) and control characters of the
// messages shown escaped.
class ConsoleFeedback
{
public:
    // terminal: errors is a terminal.
    ConsoleFeedback(std::FILE* errors, bool terminal);

    // The walk's directory, then its count of entries.
    void SetStatusText(const QString& text);
    void SetFileCount(int n);
    // "done/total" of the phase shown.
    void SetProgressStep(int done, int total);
    // The phase's caption while it lasts.
    void StartPhase(RunPhase phase);
    void EndPhase();
    // A validation message of the string table; %s or %1 replaced by arg.
    void ShowMessage(int stringId, const QString& arg = QString());

    // Removes the progress line, so that other output starts on a clean line.
    void ClearLine();

private:
    void Redraw();

    std::FILE* m_errors;
    bool m_bShowProgress;
    bool m_bLineShown = false;
    QString m_strStatus;
    QString m_strCount;
};
