#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

class QFile;

// Opens a regular file for reading into file. Directories and special files
// are refused as access denied without blocking. Raises CFileException.
void OpenFileForReading(const QString& path, QFile& file);

// The write(2) call, replaceable so that tests can simulate a full disk.
using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Writes bytes to a temporary file in the target's directory and renames it
// over the target, so a failure at any step leaves the old file untouched
// (the temporary file is removed). An existing target keeps its permission
// bits, and one the user may not write is access denied; a symbolic link is
// followed and its target replaced. Raises CFileException with the cause and
// path.
void WriteFileAtomically(const QString& path, const QByteArray& bytes, const WriteCall& write = {});
