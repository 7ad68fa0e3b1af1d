#pragma once

#include "engine/WalkVisitor.h"

class WalkExclusions;

#include <QByteArray>

#include <fcntl.h>

// How the walk opens a directory. O_NONBLOCK: a start directory that is in
// fact a FIFO must not block.
constexpr int WALK_DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

// Filled by the run and handed to WalkDirectory.
struct WalkContext
{
    bool bRecursive = false;           // enter subdirectories
    bool bIncludeDirectories = false;  // report directories as entries too
    // The start directory as the caller opened it (WALK_DIRECTORY_FLAGS),
    // listed instead of opening it by name, and closed by the walk; -1: the
    // walk opens it by name.
    int startDirectoryFd = -1;
    // Entries left out by their names: never reported, never opened.
    const WalkExclusions* exclusions = nullptr;
    // Directories on another file system than the start directory's, and
    // those on a system file system (isSystemFileSystem), are reported as
    // entries but never opened.
    bool bOneFileSystem = false;
    bool bSkipSystem = false;
};

// What a walk came to.
struct WalkSummary
{
    int unlistedDirectories = 0;  // directories handed to OnWalkError
    bool stopped = false;         // the visitor answered Stop
};

// Lists the tree below nativeDirectory depth-first, pre-order (a directory is
// reported before its contents, its contents before its later siblings),
// entries in the order the file system lists them; "." and ".." are never
// reported, symbolic links are reported but never entered. Every directory
// that cannot be opened or listed to its end goes to the visitor's
// OnWalkError, the start directory included; the walk then goes on with the
// rest. The visitor sees the listed directory ending in '/' (one is appended
// unless it is there, so "/" stays "/").
//
// The walk is iterative and shares one path buffer; it keeps at most a few
// dozen directories open however deep the tree (each directory is listed in
// full when entered; one pushed out is reopened through ".." when the walk
// comes back to it with entries left), so no depth runs out of stack or
// descriptors.
WalkSummary WalkDirectory(const QByteArray& nativeDirectory, const WalkContext& context, WalkVisitor& visitor);
