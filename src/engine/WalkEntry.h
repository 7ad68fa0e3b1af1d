#pragma once

#include "platform/FileIdentity.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <sys/types.h>

// What an lstat of a directory entry gave; error is its errno, or 0.
struct EntryStat
{
    int error = 0;
    mode_t mode = 0;
    std::uint64_t size = 0;
    timespec modified{};
    FileIdentity identity;
    bool hardLinked = false;  // st_nlink above 1
};

// lstat of name relative to the directory dirFd (so paths longer than
// PATH_MAX stat like any other).
EntryStat StatEntry(int dirFd, const char* name);

// One entry of a directory listing, handed to the walk's visitor and valid
// only during that call. The display name, size and time are worked out
// lazily (Name, Stat), so a visitor whose filter rejects the entry on its
// bytes costs neither a decoding nor a stat call.
struct WalkEntry
{
    int dirFd = -1;              // the directory being listed, for fstatat
    const char* nativeName = nullptr;
    bool bDirectory = false;     // from the listing; a symbolic link is never one
    bool bSymLink = false;
    bool bRegularFile = false;   // from the listing; else a directory, link or special file
    bool bSpecialFile = false;   // a FIFO, socket or device: listed, never opened

    // Sets the type flags from the listing's d_type (DT_*); DT_UNKNOWN, which
    // some file systems give, is resolved by a stat.
    void Classify(unsigned char type);

    // The name decoded for display, matching and sorting.
    const QString& Name() const;
    // True when every byte of the name is ASCII: it then reads the same in
    // every file-name encoding, and nativeName can stand for Name().
    bool isAsciiName() const;

    // StatEntry of the entry, once; false when it failed, StatError() then
    // tells why (a vanished entry, a directory that can be listed but not
    // searched).
    bool Stat() const;
    bool isStatted() const { return m_statDone; }
    const EntryStat& Status() const
    {
        Stat();
        return m_stat;
    }
    int StatError() const { return m_stat.error; }
    // File type and permission bits; 0 when the stat failed.
    mode_t Mode() const;
    // Device, inode and time of the lstat; unknown when the stat failed.
    FileIdentity Identity() const;

private:
    mutable QString m_name;
    mutable bool m_nameDone = false;
    mutable bool m_statDone = false;
    mutable EntryStat m_stat;
};
