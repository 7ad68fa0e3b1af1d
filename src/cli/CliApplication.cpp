#include "cli/CliApplication.h"

#include "cli/CliOptions.h"
#include "cli/ConsoleFeedback.h"
#include "cli/ResultPrinter.h"
#include "engine/CSearchRun.h"
#include "engine/OrderedWorkers.h"
#include "model/CFormValues.h"
#include "model/CFormValuesView.h"
#include "model/CVaremoDoc.h"
#include "platform/FileError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <exception>
#include <unistd.h>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the SIGINT handler writes the cancel flag");

std::atomic<bool>* g_pCancel = nullptr;

void onInterrupt(int)
{
    if (g_pCancel)
        g_pCancel->store(true);
}

// The first Ctrl+C cancels the run, which then ends normally; a second one
// ends the program at once (the handler resets itself).
class InterruptScope
{
public:
    explicit InterruptScope(std::atomic<bool>& cancel)
    {
        g_pCancel = &cancel;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptScope()
    {
        ::sigaction(SIGINT, &m_previous, nullptr);
        g_pCancel = nullptr;
    }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    struct sigaction m_previous {};
};

}  // namespace

int CliApplication::Run(const QList<QByteArray>& args)
{
    try {
        return RunChecked(args);
    } catch (const std::exception& failure) {
        PrintError(QStringLiteral("varemo-cli: unerwarteter Fehler: ") + QString::fromUtf8(failure.what()));
        return 3;
    }
}

int CliApplication::RunChecked(const QList<QByteArray>& args)
{
    CliOptions options;
    QString error;
    if (!options.Parse(args, error))
        return UsageError(error);
    if (options.m_bHelp) {
        std::fputs(CliOptions::HelpText().toUtf8().constData(), m_out);
        return std::fflush(m_out) == 0 && !std::ferror(m_out) ? 0 : OutputError();
    }
    // The document reads a .vrx file through its form view, as the window does.
    CVaremoDoc document;
    CFormValuesView form;
    document.AddView(&form);
    CliOptions::SetFreshDefaults(form.m_values);
    if (!options.m_strOpenPath.isEmpty() && !document.OnOpenDocument(options.m_strOpenPath)) {
        PrintError(document.GetLastError());
        return 1;
    }
    CFormValues values = form.m_values;
    options.ApplyOverrides(values);
    if (values.m_strDirectory.isEmpty() && options.m_strOpenPath.isEmpty())
        return UsageError(QStringLiteral("Kein Startverzeichnis angegeben."));
    return Search(values, options.m_nativeDirectory, options.m_nThreads, document);
}

int CliApplication::Search(const CFormValues& values, const QByteArray& nativeDirectory, int threads,
                           CVaremoDoc& document)
{
    ConsoleFeedback feedback(m_errors, EscapingFor(m_errors) == Escaping::Terminal);
    ResultPrinter printer(feedback, m_errors, EscapingFor(m_errors));
    document.AddView(&printer);
    CSearchRun run(feedback, document, nullptr, document.m_bBusy);
    run.setWorkerThreads(threads > 0 ? threads : DefaultWorkerThreads());

    InterruptScope interrupt(feedback.m_bCancel);
    const bool ran = run.Run(values, nativeDirectory);
    document.RemoveView(&printer);
    feedback.ClearLine();
    if (ran && !printer.WriteRows(m_out, EscapingFor(m_out)))
        return OutputError();
    return ran ? 0 : 1;
}

Escaping CliApplication::EscapingFor(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1 ? Escaping::Terminal : Escaping::Cells;
}

void CliApplication::PrintError(const QString& text)
{
    std::fprintf(m_errors, "%s\n", EscapeControls(text.toUtf8(), EscapingFor(m_errors)).constData());
}

int CliApplication::OutputError()
{
    if (errno == EPIPE)
        return 0;
    const QString message = FileErrorMessage(FileErrorCauseFromErrno(errno), QStringLiteral("die Standardausgabe"));
    std::fprintf(m_errors, "varemo-cli: %s\n", message.toUtf8().constData());
    return 3;
}

int CliApplication::UsageError(const QString& message)
{
    PrintError(QStringLiteral("varemo-cli: ") + message);
    std::fputs("Aufruf: varemo-cli [OPTIONEN] [VERZEICHNIS]; Hilfe mit varemo-cli --help\n", m_errors);
    return 2;
}
