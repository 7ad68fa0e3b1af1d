#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

// How a started program ended: its exit status, or the signal that ended it.
struct ProgramExit
{
    int exitCode = 0;
    int signal = 0;

    bool isFailure() const { return exitCode != 0 || signal != 0; }
};
using ProgramEnded = std::function<void(const ProgramExit& exit)>;

// Starts words[0] (searched on PATH) with the other words as its arguments,
// in a session of its own, without a shell and without waiting. Words are
// native bytes, so paths that are not valid UTF-8 arrive unchanged. False
// when the program cannot be found or run. Once it has ended, the calling
// thread's event loop reaps it and hands ended (if any) how it ended; a
// program that outlives this process is left running.
bool RunProgram(const std::vector<QByteArray>& words, ProgramEnded ended = nullptr);
