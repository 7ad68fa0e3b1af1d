#pragma once

#include <QString>

// Why "Suchen" cannot start from the directory text typed into the form:
// none given, nothing there, not a directory, or not reachable. Empty when
// it can start.
QString StartDirectoryProblem(const QString& typed, const QString& home);
