/*
 * Builds a FileIdentity from a stat result: device, inode, and the modification time as one
 * nanosecond count.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

FileIdentity FileIdentity::FromStat(const struct stat& info)
{
    constexpr std::int64_t NS_PER_SECOND = 1000000000;
    // For example, 2 s and 5 ns give 2000000005 ns.
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * NS_PER_SECOND + info.st_mtim.tv_nsec};
}
