#pragma once

#include <cstdint>

struct stat;

// Which file a path named when it was looked at: device, inode and
// modification time. Anything that removes a file compares it (with the
// size) against what the search saw, so a file replaced or changed since
// then is never the one removed. A default identity is unknown.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since 1970, UTC

    static FileIdentity FromStat(const struct stat& info);

    bool isKnown() const { return device != 0 || inode != 0; }
    // The same file: device and inode (its time may have changed).
    bool isSameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator==(const FileIdentity&) const = default;
};
