/*
 * Opens the start directory once with the walk's flags and records its path and, when fstat
 * succeeds, its identity. The descriptor is closed here unless Release hands it on.
 */
#include "engine/StartDirectory.h"

#include "engine/WalkDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

StartDirectory::StartDirectory(const QByteArray& nativePath)
{
    m_root.nativePath = nativePath;
    m_fd = ::open(nativePath.constData(), WALK_DIRECTORY_FLAGS);
    struct stat info {};
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0)
        m_root.identity = FileIdentity::FromStat(info);
}

int StartDirectory::Release()
{
    // Leaves -1 behind, so the destructor does not close a descriptor the walk now owns.
    return std::exchange(m_fd, -1);
}

StartDirectory::~StartDirectory()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
