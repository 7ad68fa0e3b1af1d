#pragma once

#include <QByteArray>
#include <QByteArrayList>

// Mounts of the calling thread's own: the first use moves the thread into a
// mount namespace of its own (with private propagation), so nothing mounted
// here is seen elsewhere, and it goes with the process at the latest. The
// mounts made through one object are undone when it goes.
class PrivateMounts
{
public:
    PrivateMounts() = default;
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;
    ~PrivateMounts();

    // False where no mount namespace can be had (no root, a container that
    // forbids it): tests skip then.
    static bool isAvailable();

    bool MountTmpfs(const QByteArray& directory);
    // A file system of the kernel's own (proc, sysfs, ...) at directory.
    bool Mount(const char* type, const QByteArray& directory);
    bool RemountReadOnly(const QByteArray& directory);
    // directory shown again at target; readOnly: no one writes there.
    bool Bind(const QByteArray& directory, const QByteArray& target, bool readOnly = false);

private:
    QByteArrayList m_mounted;
};
