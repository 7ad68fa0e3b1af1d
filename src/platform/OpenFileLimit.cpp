#include "platform/OpenFileLimit.h"

#include <sys/resource.h>

void RaiseOpenFileLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    // An unlimited hard limit is refused (the kernel caps descriptors at
    // fs.nr_open); the soft limit then stays.
    ::setrlimit(RLIMIT_NOFILE, &limit);
}
