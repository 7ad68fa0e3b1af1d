/*
 * Shows the run's progress on the error stream as one line rewritten in place, and prints messages
 * above it. Each setter stores its part (count or status) and calls Redraw, which does nothing
 * unless the stream was marked as a terminal. ShowMessage and ResultPrinter's error rows call
 * ClearLine first, which erases the line only while one is shown.
 */
#include "cli/ConsoleFeedback.h"

#include "cli/CellEscaping.h"
#include "document/RunTexts.h"
#include "framework/StringTable.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int terminalWidth(std::FILE* stream)
{
    // Falls back to 80 columns when the size cannot be read, as for a redirected stream, or is
    // reported as 0.
    winsize size {};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// A file name may hold line breaks or escape sequences; written raw they
// would break the progress line or drive the terminal.
QString withoutControls(QString text)
{
    // C0 controls, DEL and C1 controls each become one '?', so the length stays the same.
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || (unit >= 0x7f && unit <= 0x9f))
            c = u'?';
    }
    return text;
}

// Keeps the end of a long path: the deepest directory tells the most.
QString fitToWidth(const QString& text, int width)
{
    if (text.size() <= width)
        return text;
    // Trace: width 10 and a 25-character path give '…' followed by its last 9 characters; a width
    // of 0 or less leaves only '…'.
    return QStringLiteral("…") + text.right(std::max(0, width - 1));
}

}  // namespace

ConsoleFeedback::ConsoleFeedback(std::FILE* errors, bool terminal)
    : m_errors(errors), m_bShowProgress(terminal)
{
}

void ConsoleFeedback::SetStatusText(const QString& text)
{
    m_strStatus = text;
    Redraw();
}

void ConsoleFeedback::SetFileCount(int n)
{
    m_strCount = QString::number(n);
    Redraw();
}

void ConsoleFeedback::SetProgressStep(int done, int total)
{
    m_strCount = QStringLiteral("%1/%2").arg(done).arg(total);
    Redraw();
}

void ConsoleFeedback::StartPhase(RunPhase phase)
{
    m_strStatus = LoadString(PhaseCaptionId(phase));
    Redraw();
}

void ConsoleFeedback::EndPhase()
{
    m_strStatus.clear();
    Redraw();
}

void ConsoleFeedback::ShowMessage(int stringId, const QString& arg)
{
    const QByteArray text = FormatString(stringId, arg).toUtf8();
    ClearLine();
    const Escaping escaping = m_bShowProgress ? Escaping::Terminal : Escaping::Cells;
    std::fprintf(m_errors, "%s\n", EscapeControls(text, escaping).constData());
    std::fflush(m_errors);
}

void ConsoleFeedback::ClearLine()
{
    if (!m_bLineShown)
        return;
    std::fputs("\r\033[K", m_errors);
    std::fflush(m_errors);
    m_bLineShown = false;
}

void ConsoleFeedback::Redraw()
{
    if (!m_bShowProgress)
        return;
    // Room for the status after the count, its two spaces and one column more: at 80 columns with
    // the count '12/340' it is 71.
    const int room = terminalWidth(m_errors) - 3 - static_cast<int>(m_strCount.size());
    const QString line = m_strCount + QStringLiteral("  ") + fitToWidth(withoutControls(m_strStatus), room);
    // '\r' returns to the start of the line and '\033[K' clears to its end, so no remnant of a
    // longer earlier status remains.
    std::fprintf(m_errors, "\r\033[K%s", line.toUtf8().constData());
    std::fflush(m_errors);
    m_bLineShown = true;
}
