/*
 * Runs document text extraction in a separate helper process and talks to it over a Unix socket
 * pair. Extract starts the helper when none runs, sends it the document's descriptor, and then
 * receive polls the socket and feeds the bytes to AnswerReader until a Done or Failed frame, or a
 * broken one, ends the answer. A timeout, a cancellation, a broken answer or a lost socket ends
 * the process through ended and stop, and the next Extract starts a new one. m_pid and m_socket
 * are the shared state: 0 and -1 mean no helper runs.
 */
#include "engine/DocumentHelper.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the helper inherits this process's environment.
extern char** environ;

namespace {

// The descriptor the helper finds its socket on.
constexpr int HELPER_SOCKET_FD = 3;
// 64 << 20 bytes is 64 MiB, the cap on the text gathered over all Text frames of one answer.
constexpr std::size_t TEXT_LIMIT = std::size_t{64} << 20;

// Only failure and limit are set; text stays empty and osError 0.
DocumentText failed(DocumentFailure failure, ExtractLimit limit = ExtractLimit::None)
{
    DocumentText outcome;
    outcome.failure = failure;
    outcome.limit = limit;
    return outcome;
}

// The frames of one answer as they arrive; a helper that breaks the
// protocol is treated as crashed.
class AnswerReader
{
public:
    // False when the answer is complete or broken.
    bool Take(const char* data, std::size_t bytes);
    // Moves the outcome out, so it is meant to be read once, after Take returned false.
    DocumentText Outcome() { return std::move(m_outcome); }

private:
    // Returns whether more frames of this answer are expected.
    bool takeFrame(ExtractFrame type, std::string_view payload);

    // Bytes received that do not yet form a whole frame.
    std::string m_pending;
    // Starts as a crash, so an answer that ends in an unknown frame, an oversized header or an
    // undecodable Failed payload reads as one.
    DocumentText m_outcome = failed(DocumentFailure::HelperCrashed);
    std::string m_text;
};

bool AnswerReader::Take(const char* data, std::size_t bytes)
{
    m_pending.append(data, bytes);
    std::size_t used = 0;
    bool more = true;
    // Stops at the first frame that ends the answer; any bytes after it are dropped with the
    // reader.
    while (more && m_pending.size() - used >= EXTRACT_HEADER_BYTES) {
        const ExtractFrameHeader header = DecodeExtractHeader(m_pending.data() + used);
        if (header.length > EXTRACT_PIECE_BYTES)
            return false;
        // The payload has not all arrived: it stays in m_pending for the next call.
        if (m_pending.size() - used - EXTRACT_HEADER_BYTES < header.length)
            break;
        more = takeFrame(header.type, std::string_view(m_pending).substr(used + EXTRACT_HEADER_BYTES, header.length));
        used += EXTRACT_HEADER_BYTES + header.length;
    }
    // Consumed frames are erased once per call rather than once per frame.
    m_pending.erase(0, used);
    return more;
}

// Any frame type other than Text, Done or Failed ends the answer with the crash outcome still set.
bool AnswerReader::takeFrame(ExtractFrame type, std::string_view payload)
{
    if (type == ExtractFrame::Text) {
        m_text.append(payload);
        // The helper's own limit failed; a crashed helper is the honest word.
        return m_text.size() <= TEXT_LIMIT;
    }
    if (type == ExtractFrame::Done) {
        m_outcome = DocumentText{};
        m_outcome.text = std::move(m_text);
    } else if (type == ExtractFrame::Failed) {
        std::uint32_t detail = 0;
        // detail is read as an ExtractLimit for LimitReached and as an errno for Unreadable, and
        // is dropped otherwise.
        if (DecodeExtractFailure(payload, m_outcome.failure, detail)) {
            m_outcome.limit = m_outcome.failure == DocumentFailure::LimitReached ? static_cast<ExtractLimit>(detail)
                                                                                 : ExtractLimit::None;
            m_outcome.osError = m_outcome.failure == DocumentFailure::Unreadable ? static_cast<int>(detail) : 0;
        }
    }
    return false;
}

// What a helper that ended without an answer died of.
DocumentText crashOutcome(int status)
{
    // -1 means stop could not collect a status. Only a death by SIGXCPU, the signal for an
    // exceeded CPU-time limit, is told apart; every other end counts as a crash.
    if (status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return failed(DocumentFailure::LimitReached, ExtractLimit::CpuTime);
    return failed(DocumentFailure::HelperCrashed);
}

}  // namespace

// If DefaultProgram also comes back empty, posix_spawn fails in start and Extract reports
// HelperMissing.
DocumentHelper::DocumentHelper(std::string program, std::chrono::milliseconds timeLimit)
    : m_program(program.empty() ? DefaultProgram() : std::move(program)), m_timeLimit(timeLimit)
{
}

DocumentHelper::~DocumentHelper()
{
    // Closes the socket and waits without a signal, relying on the helper ending once its socket
    // closes.
    stop(false);
}

std::string DocumentHelper::DefaultProgram()
{
    char path[PATH_MAX];
    // readlink writes no terminating null; the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string self(path, static_cast<std::size_t>(length));
    // "/usr/bin/varemo" gives "/usr/bin/varemo-extract"; with no slash, rfind's npos plus one
    // wraps to 0 and the bare name is used.
    return self.substr(0, self.rfind('/') + 1) + "varemo-extract";
}

int DocumentHelper::start()
{
    int ends[2];
    // Both ends are close-on-exec so neither leaks into other children; the dup2 in the file
    // actions gives the helper a copy without the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return errno;
    // dup2 onto the same number would keep close-on-exec set.
    if (ends[1] == HELPER_SOCKET_FD) {
        // The copy lands on 4 or above; if fcntl fails, moved is -1 and the spawn is skipped with
        // EBADF.
        const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, HELPER_SOCKET_FD + 1);
        ::close(ends[1]);
        ends[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], HELPER_SOCKET_FD);
    // Its output must never mix with varemo-cli's results.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {m_program.data(), nullptr};
    const int result = ends[1] < 0 ? EBADF : ::posix_spawn(&m_pid, m_program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (result != 0) {
        ::close(ends[0]);
        // Nothing is left to wait for after a failed spawn.
        m_pid = 0;
        return result;
    }
    m_socket = ends[0];
    return 0;
}

int DocumentHelper::stop(bool kill)
{
    if (m_socket >= 0) {
        // A closed socket asks an idle helper to end.
        ::close(m_socket);
        m_socket = -1;
    }
    // No process: -1, the value crashOutcome treats as "no status".
    if (m_pid <= 0)
        return -1;
    if (kill)
        ::kill(m_pid, SIGKILL);
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(m_pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    m_pid = 0;
    // The raw wait status, for crashOutcome to decode.
    return reaped > 0 ? status : -1;
}

void DocumentHelper::forgetIfEnded()
{
    int status = 0;
    // waitpid gives 0 while the helper still runs; an ended helper or a waitpid error falls
    // through.
    if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) == 0)
        return;
    // Cleared first so that stop only closes the socket and does not wait a second time.
    m_pid = 0;
    stop(false);
}

DocumentText DocumentHelper::Extract(int fd, const CancelCheck& isCancelled)
{
    // A helper that died between two files takes no file down with it.
    forgetIfEnded();
    if (m_pid <= 0) {
        const int error = start();
        if (error != 0) {
            // osError carries the errno of the failed socketpair, fcntl or spawn.
            DocumentText outcome = failed(DocumentFailure::HelperMissing);
            outcome.osError = error;
            return outcome;
        }
    }
    // A helper that cannot take the file is ended; say what it died of.
    if (!sendRequest(fd))
        return crashOutcome(stop(true));
    return receive(isCancelled);
}

bool DocumentHelper::sendRequest(int fd)
{
    if (SendExtractRequest(m_socket, fd))
        return true;
    // A helper that died unseen since the last file fails the send: the
    // file gets a new one.
    stop(true);
    // One retry with a new helper; a second failure is reported as that helper's crash by Extract.
    return start() == 0 && SendExtractRequest(m_socket, fd);
}

DocumentText DocumentHelper::receive(const CancelCheck& isCancelled)
{
    // One deadline for the whole document, not per poll.
    const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
    AnswerReader answer;
    std::string block(EXTRACT_PIECE_BYTES, '\0');
    for (;;) {
        if (isCancelled && isCancelled()) {
            DocumentText outcome;
            outcome.cancelled = true;
            return ended(std::move(outcome), true);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return ended(failed(DocumentFailure::LimitReached, ExtractLimit::WallClock), true);
        pollfd ready{m_socket, POLLIN, 0};
        // The 50 ms timeout means cancellation and the deadline are checked at least that often
        // while the helper is silent.
        const int polled = ::poll(&ready, 1, static_cast<int>(CANCEL_POLL.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            continue;
        // A poll error other than EINTR takes the lost-socket path below.
        const ssize_t got = polled < 0 ? -1 : ::recv(m_socket, block.data(), block.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means the helper closed its end; its status is collected without a signal.
        if (got <= 0)
            return ended(crashOutcome(stop(false)), false);
        // A complete Done or Failed answer leaves the helper running for the next document; only a
        // broken one kills it.
        if (!answer.Take(block.data(), static_cast<std::size_t>(got))) {
            DocumentText outcome = answer.Outcome();
            if (outcome.failure == DocumentFailure::HelperCrashed)
                return ended(std::move(outcome), true);
            return outcome;
        }
    }
}

DocumentText DocumentHelper::ended(DocumentText outcome, bool kill)
{
    stop(kill);
    return outcome;
}
