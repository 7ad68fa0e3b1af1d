#pragma once

#include "platform/FoundFile.h"

#include <QByteArray>

#include <cstdint>

// Removes the file a search found at nativePath (which lies below the root)
// when it is still the file the search saw (FoundFile: its checks, and
// check's on its content), relative to its parent's descriptor.
//
// No Linux call removes a name only while it names a given inode, so the
// file is renamed aside within its directory for its last check and removed
// under that name; a file renamed over the found one at that moment is never
// the one removed. Should its name have been taken again before it can go
// back, it stays under the aside name (its own name plus ".varemo-...").
Removal RemoveFoundFile(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity,
                        std::uint64_t size, const ContentCheck& check = {});
