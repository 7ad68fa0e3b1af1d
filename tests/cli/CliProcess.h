#pragma once

#include <QByteArray>
#include <QList>

#include <cstdio>

// The outcome of one varemo-cli process.
struct CliOutcome
{
    int exitCode = -1;  // -1 when it did not exit normally
    QByteArray out;
    QByteArray err;
};

// Runs the built varemo-cli with these raw arguments, waits for it and
// collects both streams (neither is a terminal).
CliOutcome RunCli(const QList<QByteArray>& args);
// The same with another copy of the program.
CliOutcome RunCli(const QByteArray& program, const QList<QByteArray>& args);

// Copies the built varemo-cli into directory (mode 0755) and returns the
// copy's path: the build tree may lie where an unprivileged user cannot go.
QByteArray CopyCliInto(const QByteArray& directory);

// Everything written to a temporary stream so far (flushed, then read from
// its start); the stream stays open.
QByteArray ContentOf(std::FILE* file);
