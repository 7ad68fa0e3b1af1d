#pragma once

#include <QByteArray>

#include <vector>

// Starts words[0] (searched on PATH) with the other words as its arguments,
// as a process of its own, without a shell and without waiting. Words are
// native bytes, so paths that are not valid UTF-8 arrive unchanged. False
// when the program cannot be found or run.
bool RunProgram(const std::vector<QByteArray>& words);
