#include "util/RunProgram.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks twice so the program is nobody's child to reap; a close-on-exec pipe
// tells whether the exec worked. The children only make async-signal-safe
// calls: everything is prepared before the fork.
bool RunProgram(const std::vector<QByteArray>& words)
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
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            ::execv(program.constData(), argv.data());
        if (grandchild <= 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (child > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return child > 0 && got == 0;
}
