#pragma once

#include <QByteArray>

// File operations on a path's native bytes, for names that are not valid
// UTF-8 as well.
class NativeFile
{
public:
    // Removes the file (never a directory: that fails with EISDIR). Returns 0
    // or the errno of the failure.
    static int Delete(const QByteArray& path);
};
