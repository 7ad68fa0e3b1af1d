/*
 * Deletes a file through unlink by its native bytes, reporting errno on failure.
 */
#include "util/NativeFile.h"

#include <cerrno>
#include <unistd.h>

int NativeFile::Delete(const QByteArray& path)
{
    return ::unlink(path.constData()) == 0 ? 0 : errno;
}
