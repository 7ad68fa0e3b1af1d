/*
 * Runs a command-line search: parses the options, reads an optional .vrx file into the form,
 * applies option overrides, builds the query, runs it with Ctrl+C turned into a stop request, then
 * prints rows or matching lines. Exit codes: 0 on success or a closed output pipe, 1 when the
 * document or the query fails, 2 for usage errors, 3 for output failures and unexpected
 * exceptions. The interrupt handler is installed only while the search runs.
 */
#include "cli/CliApplication.h"

#include "cli/CliOptions.h"
#include "cli/ConsoleFeedback.h"
#include "cli/LinePrinter.h"
#include "cli/ResultPrinter.h"
#include "document/CVaremoDoc.h"
#include "engine/CSearchRun.h"
#include "engine/OrderedWorkers.h"
#include "engine/SearchQuery.h"
#include "framework/StringTable.h"
#include "model/CFormValues.h"
#include "platform/FileError.h"

#include <cerrno>
#include <csignal>
#include <exception>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may only make async-signal-safe calls: it writes a byte to a
// pipe, and a watcher thread turns it into the run's stop request.
int g_wakeFd = -1;

constexpr char INTERRUPTED = 1;
constexpr char DONE = 0;

void onInterrupt(int)
{
    // The return value is ignored; one byte is all the watcher needs.
    [[maybe_unused]] const ssize_t written = ::write(g_wakeFd, &INTERRUPTED, 1);
}

// The first Ctrl+C stops the run, which then ends normally; a second one
// ends the program at once (the handler resets itself).
class InterruptScope
{
public:
    explicit InterruptScope(const std::stop_source& stop)
    {
        if (::pipe2(m_pipe, O_CLOEXEC) != 0)
            return;  // without a pipe Ctrl+C simply ends the program
        g_wakeFd = m_pipe[1];
        // The watcher reads one byte: INTERRUPTED from the handler, or DONE from the destructor,
        // and then ends. The stop_source copy shares its stop state with the original, so
        // request_stop reaches the token given to Run.
        m_watcher = std::thread([readFd = m_pipe[0], stop]() mutable {
            char byte = DONE;
            ssize_t n = 0;
            // A read cut short by a signal is retried.
            while ((n = ::read(readFd, &byte, 1)) < 0 && errno == EINTR) {
            }
            if (n == 1 && byte == INTERRUPTED)
                stop.request_stop();
        });
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        // A write to the error stream that the signal meets goes on.
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptScope()
    {
        // No watcher means pipe2 failed and no handler was installed, so there is nothing to undo.
        if (!m_watcher.joinable())
            return;
        ::sigaction(SIGINT, &m_previous, nullptr);
        // The previous handler is back first, so no handler can write to the pipe after it closes;
        // DONE wakes a watcher still waiting, and if an interrupt already ended it, the byte stays
        // unread.
        [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &DONE, 1);
        m_watcher.join();
        g_wakeFd = -1;
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    int m_pipe[2] = {-1, -1};
    struct sigaction m_previous {};
    std::thread m_watcher;
};

}  // namespace

int CliApplication::Run(const QList<QByteArray>& args)
{
    try {
        // Any std::exception not handled inside becomes message and exit code 3.
        return RunChecked(args);
    } catch (const std::exception& failure) {
        PrintError(LoadString(IDS_CLI_UNEXPECTED).arg(QString::fromUtf8(failure.what())));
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
        // Flushing and checking the stream catches a failed write that fputs alone would not
        // report.
        return std::fflush(m_out) == 0 && !std::ferror(m_out) ? 0 : OutputError();
    }
    // A .vrx file is read by the document, as in the window.
    CVaremoDoc document;
    CFormValues values;
    // Defaults go in first, a .vrx file replaces them, and the options override both.
    CliOptions::SetFreshDefaults(values);
    document.SetForm(values);
    if (!options.m_strOpenPath.isEmpty() && !document.OnOpenDocument(options.m_strOpenPath)) {
        PrintError(document.GetLastError());
        return 1;
    }
    values = document.Form();
    options.ApplyOverrides(values);
    // A directory is required only when no document is named.
    if (values.m_strDirectory.isEmpty() && options.m_strOpenPath.isEmpty())
        return UsageError(LoadString(IDS_CLI_NO_DIRECTORY));
    return Search(values, options);
}

int CliApplication::Search(const CFormValues& values, const CliOptions& options)
{
    const int threads = options.m_nThreads;
    ConsoleFeedback feedback(m_errors, EscapingFor(m_errors) == Escaping::Terminal);
    QueryError invalid;
    const std::optional<SearchQuery> query = SearchQuery::FromForm(values, options.m_nativeDirectory, invalid);
    if (!query) {
        feedback.ShowMessage(invalid.messageId, invalid.argument);
        return 1;
    }
    ResultPrinter printer(feedback, m_errors, EscapingFor(m_errors));
    CSearchRun run(printer);
    // A thread count of 0 or less selects the default.
    run.setWorkerThreads(threads > 0 ? threads : DefaultWorkerThreads());
    std::stop_source stop;
    {
        // The scope closes when Run returns, restoring the previous handler before any printing.
        InterruptScope interrupt(stop);
        run.Run(*query, stop.get_token());
    }
    // The progress line is cleared so that results do not start in its middle.
    feedback.ClearLine();
    if (options.m_bLines) {
        if (!WriteMatchingLines(m_out, m_errors, EscapingFor(m_out), printer.Rows(), *query,
                                options.m_nContextLines))
            return OutputError();
    } else if (!printer.WriteRows(m_out, EscapingFor(m_out), options.m_format)) {
        return OutputError();
    }
    return 0;
}

Escaping CliApplication::EscapingFor(std::FILE* stream)
{
    // Terminal escaping only for a stream that is a terminal; a pipe or file gets raw bytes apart
    // from the cell escapes.
    return ::isatty(::fileno(stream)) == 1 ? Escaping::Terminal : Escaping::Cells;
}

void CliApplication::PrintError(const QString& text)
{
    std::fprintf(m_errors, "%s\n", EscapeControls(text.toUtf8(), EscapingFor(m_errors)).constData());
}

int CliApplication::OutputError()
{
    // A reader that closed the pipe early, such as head, counts as success.
    if (errno == EPIPE)
        return 0;
    const QString message = FileErrorMessage(FileErrorCauseFromErrno(errno), LoadString(IDS_CLI_STANDARD_OUTPUT));
    std::fprintf(m_errors, "varemo-cli: %s\n", message.toUtf8().constData());
    return 3;
}

int CliApplication::UsageError(const QString& message)
{
    PrintError(QStringLiteral("varemo-cli: ") + message);
    // The usage hint follows the message, and the exit code is 2.
    std::fputs(LoadString(IDS_CLI_USAGE_HINT).toUtf8().constData(), m_errors);
    return 2;
}
