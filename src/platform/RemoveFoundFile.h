#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>

#include <cstdint>

// The start directory of the search that found the files: its normalised
// native bytes and the directory the search opened there.
struct SearchRoot
{
    QByteArray nativePath;
    FileIdentity identity;
};

// What a removal came to. Only Removed has removed anything.
struct Removal
{
    enum class Outcome {
        Removed,
        ChangedSinceSearch,  // another file, or the same one with another size or time
        NotResolvable,  // a link, or a directory swapped since the search, on the way
        Failed,  // a step failed with osError (EISDIR for a directory)
    };

    Outcome outcome = Outcome::Failed;
    int osError = 0;
};

// Removes the file a search found at nativePath (which lies below the root)
// when it is still the file the search saw: same device, inode, size and
// modification time. The start directory is opened as the walk opened it
// (following a link there, the user's choice) and must still be the one the
// search walked; every directory below it is opened without following a
// link, and the file is removed relative to its parent's descriptor, so a
// directory swapped for a link never leads the removal elsewhere. Paths
// longer than PATH_MAX work: they are resolved one component at a time.
//
// No Linux call removes a name only while it names a given inode, so the
// file is renamed aside within its directory for its last check and removed
// under that name; a file renamed over the found one at that moment is never
// the one removed. Should its name have been taken again before it can go
// back, it stays under the aside name (its own name plus ".varemo-...").
Removal RemoveFoundFile(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity,
                        std::uint64_t size);
