#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

class QFile;

// Opens a regular file for reading into file. Directories and special files
// are refused as access denied without blocking. Raises CFileException.
void OpenFileForReading(const QString& path, QFile& file);

// The file a save to path writes: the end of path's chain of symbolic links,
// or path itself when it is no link.
QString SaveTarget(const QString& path);

// The write(2) call, replaceable so that tests can simulate a full disk.
using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Writes only regular files: bytes go to a temporary file beside the save
// target (SaveTarget), are synced to the disk and renamed over the target, so
// a failure at any step leaves the old file untouched (the temporary file is
// removed). A link is written through and stays a link. A target that is no
// regular file (a directory, device, FIFO, socket, a link to nothing) is
// refused as NotRegularFile; an existing target keeps its permission bits,
// and one the user may not write is access denied. Temporaries that a killed
// save of the same target left behind are removed first. Raises
// CFileException with the cause and path.
void WriteFileAtomically(const QString& path, const QByteArray& bytes, const WriteCall& write = {});
