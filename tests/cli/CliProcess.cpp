/*
 * Runs the varemo-cli program as a child process, waits for it, and returns its exit code and both
 * output streams. Standard output and standard error go into anonymous temporary files, which are
 * read back from their start once the child has ended. RunCli builds a null-terminated argument
 * vector from its own copies of the arguments. CopyCliInto puts an executable copy of the program
 * elsewhere, which the second RunCli overload can then run.
 */
#include "CliProcess.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Takes ownership of the stream and closes it after reading, so each temporary file from RunCli is
// read exactly once.
QByteArray readAll(std::FILE* file)
{
    const QByteArray bytes = ContentOf(file);
    std::fclose(file);
    return bytes;
}

}  // namespace

QByteArray ContentOf(std::FILE* file)
{
    // Flushing first puts any bytes still in this process's buffer into the file. The child wrote
    // through its own descriptor, so its bytes are already there. Rewinding makes the read start
    // at byte 0.
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[65536];
    std::size_t n = 0;
    // Reads in 64 KiB chunks until fread returns 0, at end of file or on an error; an empty file
    // gives an empty array.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
    return bytes;
}

CliOutcome RunCli(const QList<QByteArray>& args)
{
    return RunCli(QByteArray(VAREMO_CLI_PATH), args);
}

QByteArray CopyCliInto(const QByteArray& directory)
{
    const QByteArray copy = directory + "/varemo-cli";
    QFile::copy(QFile::decodeName(VAREMO_CLI_PATH), QFile::decodeName(copy));
    QFile::setPermissions(QFile::decodeName(copy), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                       | QFile::ExeOther);
    return copy;
}

CliOutcome RunCli(const QByteArray& program, const QList<QByteArray>& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::vector<char*> argv;
    // execv takes non-const char pointers, so the program path and every argument are copied into
    // local QByteArrays. These copies stay alive past the fork, and argv points into them.
    QByteArray programCopy = program;
    argv.push_back(programCopy.data());
    QList<QByteArray> copies = args;
    for (QByteArray& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    CliOutcome outcome;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::fileno(out), STDOUT_FILENO);
        ::dup2(::fileno(err), STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // exitCode keeps CliOutcome's -1 if fork or waitpid fails or the child was ended by a signal;
    // a failed execv shows up as 127.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    outcome.out = readAll(out);
    outcome.err = readAll(err);
    return outcome;
}
