#pragma once

#include "engine/CRunFeedback.h"

#include <QString>

#include <cstdio>

// The run feedback of the command-line front end: validation messages on the
// error stream, and when that is a terminal one progress line redrawn in
// place (the run already throttles its calls) and control characters of the
// messages shown escaped.
class ConsoleFeedback : public CRunFeedback
{
public:
    // terminal: errors is a terminal.
    ConsoleFeedback(std::FILE* errors, bool terminal);

    void SetStatusText(const QString& text) override;
    void SetFileCount(int n) override;
    void SetProgressStep(int done, int total) override;
    void Progress(int value, int mode, int textId = 0) override;
    void ShowMessage(int stringId, const QString& arg = QString()) override;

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
