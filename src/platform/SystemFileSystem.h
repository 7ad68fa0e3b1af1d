#pragma once

#include <sys/types.h>

// Whether a file system of this statfs type holds no files of the user's
// but the kernel's view of itself (proc, sysfs, cgroup, debugfs, ...) or is
// served by a program (FUSE). device: the st_dev of a directory on it, for
// the one type statfs does not tell apart (devtmpfs reads as tmpfs).
bool isSystemFileSystemType(long type, dev_t device);

// The same for the directory name below parentFd, looked at without opening
// it for listing (O_PATH) and without following a link. False when it cannot
// be looked at: the walk then meets the reason itself.
bool isSystemFileSystem(int parentFd, const char* name, dev_t device);
