#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <sys/types.h>

// One entry of a directory listing, valid only during the callback. The
// display name, size and time are worked out lazily (Name, Stat), so a
// callback whose filter rejects the entry on its bytes costs neither a
// decoding nor a stat call.
struct WalkEntry
{
    int dirFd = -1;              // the directory being listed, for fstatat
    const char* nativeName = nullptr;
    bool bDirectory = false;     // from the listing; a symbolic link is never one
    bool bSymLink = false;
    bool bRegularFile = false;   // from the listing; else a directory, link or special file
    bool bSpecialFile = false;   // a FIFO, socket or device: listed, never opened

    // The name decoded for display, matching and sorting.
    const QString& Name() const;
    // True when every byte of the name is ASCII: it then reads the same in
    // every file-name encoding, and nativeName can stand for Name().
    bool isAsciiName() const;

    // lstat of the entry; false when it vanished (size 0, time invalid then).
    bool Stat() const;
    // 0 for a directory (directories list without a size), else the lstat size.
    std::uint64_t Size() const;
    timespec ModifiedTime() const;
    // File type and permission bits; 0 when the entry vanished.
    mode_t Mode() const;

private:
    mutable QString m_name;
    mutable bool m_nameDone = false;
    mutable mode_t m_mode = 0;
    mutable bool m_statDone = false;
    mutable bool m_statOk = false;
    mutable std::uint64_t m_size = 0;
    mutable timespec m_mtime{};
};

struct WalkContext;
using WalkCallback = void (*)(const QString& directory, const QByteArray& nativeDirectory, WalkContext* context);

// Filled by the run and handed to WalkDirectory.
struct WalkContext
{
    bool bRecursive = false;
    bool bIncludeDirectories = false;
    WalkCallback pfnCallback = nullptr;  // may be null: nothing is reported
    bool bCancel = false;                // set by the callback; stops the walk
    void* pUserData = nullptr;           // the run's CSearchData, not owned
    const WalkEntry* pFindData = nullptr;
};

// Lists the tree below directory depth-first, pre-order, entries in the order
// the file system gives them; "." and ".." are never reported. Directories
// that cannot be listed are skipped silently; symbolic links are reported but
// never entered. The callback receives the listed directory ending in '/'
// (the walk appends one unless it is there, so "/" stays "/"), as display
// text and as native bytes. Always true.
bool WalkDirectory(const QByteArray& nativeDirectory, WalkContext& context);
