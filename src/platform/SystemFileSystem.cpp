#include "platform/SystemFileSystem.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// From the kernel's magic numbers; some are not in every linux/magic.h.
constexpr long SYSTEM_TYPES[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x6165676c,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0x65735546,  // fuse (every FUSE file system)
    0x65735543,  // fusectl
    0x42494e4d,  // binfmt_misc
    0x19800202,  // mqueue
    0xf97cff8c,  // selinuxfs
    0x6e736673,  // nsfs
    0xde5e81e4,  // efivarfs
    0x958458f6,  // hugetlbfs
};
constexpr long TMPFS_TYPE = 0x01021994;

// devtmpfs is a tmpfs to statfs; only the mount table names it.
bool isDevtmpfs(dev_t device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    // The kernel gives the table a size of 0, so it is read to its end
    // rather than up to atEnd().
    for (const QByteArray& line : table.readAll().split('\n')) {
        // "id parent major:minor root mountpoint options [optional...] - type source ..."
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[2] != wanted)
            continue;
        const qsizetype dash = fields.indexOf("-");
        if (dash >= 0 && dash + 1 < fields.size() && fields[dash + 1] == "devtmpfs")
            return true;
    }
    return false;
}

}  // namespace

bool isSystemFileSystemType(long type, dev_t device)
{
    // f_type is a signed word; the larger magic numbers come out negative.
    const long unsignedType = static_cast<long>(static_cast<unsigned int>(type));
    if (std::find(std::begin(SYSTEM_TYPES), std::end(SYSTEM_TYPES), unsignedType) != std::end(SYSTEM_TYPES))
        return true;
    return unsignedType == TMPFS_TYPE && isDevtmpfs(device);
}

bool isSystemFileSystem(int parentFd, const char* name, dev_t device)
{
    const int fd = ::openat(parentFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct statfs info {};
    const bool known = ::fstatfs(fd, &info) == 0;
    ::close(fd);
    return known && isSystemFileSystemType(static_cast<long>(info.f_type), device);
}
