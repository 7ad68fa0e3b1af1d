#pragma once

#include <QByteArray>

// Renames the entry from (in fromDirectory) to to (in toDirectory), never
// replacing an entry at to: 0, or the errno (EEXIST when to is taken, EXDEV
// across file systems; nothing is ever copied).
int RenameNoReplace(int fromDirectory, const QByteArray& from, int toDirectory, const QByteArray& to);
