/*
 * The first use of isAvailable moves the calling thread into a new mount namespace and makes "/"
 * recursively private, once per process through a function-local static. Each mounting method
 * checks it, mounts, and records the target in m_mounted. The destructor lazily detaches the
 * recorded targets in reverse order, so a mount made on top of another comes off first.
 * RemountReadOnly adds no new mount, so it neither checks nor records.
 */
#include "support/PrivateMounts.h"

#include <sched.h>
#include <sys/mount.h>

PrivateMounts::~PrivateMounts()
{
    // Reverse order: later mounts may sit inside or over earlier ones.
    for (auto it = m_mounted.crbegin(); it != m_mounted.crend(); ++it)
        ::umount2(it->constData(), MNT_DETACH);
}

bool PrivateMounts::isAvailable()
{
    static const bool entered =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

bool PrivateMounts::MountTmpfs(const QByteArray& directory)
{
    if (!isAvailable() || ::mount("varemo-test", directory.constData(), "tmpfs", 0, "mode=0755") != 0)
        return false;
    m_mounted.append(directory);
    return true;
}

bool PrivateMounts::Mount(const char* type, const QByteArray& directory)
{
    if (!isAvailable() || ::mount(type, directory.constData(), type, 0, nullptr) != 0)
        return false;
    m_mounted.append(directory);
    return true;
}

bool PrivateMounts::RemountReadOnly(const QByteArray& directory)
{
    return ::mount(nullptr, directory.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool PrivateMounts::Bind(const QByteArray& directory, const QByteArray& target, bool readOnly)
{
    if (!isAvailable() || ::mount(directory.constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    m_mounted.append(target);
    // The target is already recorded, so a failed read-only remount returns false but the bind is
    // still undone later.
    return !readOnly
           || ::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}
