/*
 * Resolves the typed start directory against home, normalises it and checks it with stat. It
 * returns the string-table message for the first problem found, with the directory and, where it
 * applies, the system's error text filled in, or an empty string when the path is a directory.
 */
#include "ui/StartDirectoryProblem.h"

#include "engine/NormaliseDirectory.h"
#include "engine/TypedDirectory.h"
#include "framework/StringTable.h"
#include "util/GetSystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

// A link to a directory is followed, as the run follows it.
QString StartDirectoryProblem(const QString& typed, const QString& home)
{
    const QString directory = NormaliseDirectory(ResolveTypedDirectory(typed, home));
    if (directory.isEmpty())
        return LoadString(IDS_NO_START_DIRECTORY);
    struct stat info
    {};
    // stat rather than lstat, so a symbolic link is judged by what it points to; encodeName gives
    // the path in the file system's encoding.
    if (::stat(QFile::encodeName(directory).constData(), &info) != 0) {
        // Only a missing component counts as missing; any other failure, such as a refused
        // permission, reports the system's text for errno.
        if (errno == ENOENT || errno == ENOTDIR)
            return LoadString(IDS_START_DIRECTORY_MISSING).arg(directory);
        return LoadString(IDS_START_DIRECTORY_UNREACHABLE).arg(directory, GetSystemErrorText(errno));
    }
    if (!S_ISDIR(info.st_mode))
        return LoadString(IDS_START_NOT_A_DIRECTORY).arg(directory);
    return {};
}
