#pragma once

#include <QString>
#include <QStringList>

// Starts program with its arguments as a process of its own, without a shell
// and without waiting: every argument reaches the program as one whole word.
// False when the program could not be started (for example, it does not exist).
bool RunProgram(const QString& program, const QStringList& arguments);
