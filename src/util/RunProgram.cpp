#include "util/RunProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// How often a kernel without pidfds is asked whether the program has ended.
constexpr int POLL_MS = 250;

ProgramExit ExitOf(int status)
{
    ProgramExit exit;
    if (WIFEXITED(status))
        exit.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exit.signal = WTERMSIG(status);
    return exit;
}

// False while the program still runs (options WNOHANG).
bool Reap(pid_t child, const ProgramEnded& ended, int options)
{
    int status = 0;
    pid_t got = 0;
    do
        got = ::waitpid(child, &status, options);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    if (got == child && ended)
        ended(ExitOf(status));
    return true;
}

// A pidfd turns readable once the program has ended; without one (kernels
// before 5.3) a timer asks. The watch belongs to the application, so one
// still waiting when it quits goes with it.
void WatchExit(pid_t child, ProgramEnded ended)
{
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidfd >= 0) {
        auto* notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [notifier, pidfd, child, ended = std::move(ended)] {
                             notifier->setEnabled(false);
                             notifier->deleteLater();
                             ::close(pidfd);
                             Reap(child, ended, 0);
                         });
        return;
    }
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, child, ended = std::move(ended)] {
        if (!Reap(child, ended, WNOHANG))
            return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(POLL_MS);
}

}  // namespace

// A close-on-exec pipe tells whether the exec worked. The child only makes
// async-signal-safe calls: everything is prepared before the fork.
bool RunProgram(const std::vector<QByteArray>& words, ProgramEnded ended)
{
    if (words.empty())
        return false;
    const QByteArray program = QFile::encodeName(QStandardPaths::findExecutable(QFile::decodeName(words[0])));
    if (program.isEmpty())
        return false;
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const QByteArray& word : words)
        argv.push_back(const_cast<char*>(word.constData()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::execv(program.constData(), argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (child < 0)
        return false;
    if (got != 0) {
        Reap(child, nullptr, 0);  // the exec failed: the child is ending
        return false;
    }
    WatchExit(child, std::move(ended));
    return true;
}
