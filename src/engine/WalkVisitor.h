#pragma once

#include "engine/WalkDirectoryPath.h"
#include "engine/WalkEntry.h"

#include <QByteArray>

// What a visitor answers for an entry or an error.
enum class WalkAction {
    Continue,  // go on; a directory entry is entered when the walk is recursive
    Skip,      // go on, but do not enter this directory
    Stop,      // end the whole walk at once
};

// A directory that the walk could not open or list to its end.
struct WalkError
{
    QByteArray nativePath;        // without a trailing '/'; the root stays "/"
    int osError = 0;              // errno of the failed call
    bool startDirectory = false;  // the directory the walk was started on
};

// Receives what WalkDirectory finds. Both arguments of OnWalkEntry are valid
// only during the call.
class WalkVisitor
{
public:
    virtual ~WalkVisitor() = default;

    // One entry of directory, in the order the file system lists them.
    virtual WalkAction OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry) = 0;
    // A directory that is left out, or of which only the part listed before
    // the failure was reported. Skip and Continue both go on with the rest.
    virtual WalkAction OnWalkError(const WalkError& error) = 0;
};
