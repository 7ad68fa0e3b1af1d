#pragma once

#include "platform/FoundFile.h"

#include <QByteArray>

#include <cstdint>

// Moves the file a search found at nativePath (below the root) into a trash
// the desktop's file managers share, when it is still the file the
// search saw (FoundFile: its checks, and check's on its content), from where
// any file manager restores it. A file on the home trash's file system goes
// to the home trash (TrashDirectory::HomePath); one on another mount to
// $topdir/.Trash/$uid or $topdir/.Trash-$uid at the top of that mount.
// Nothing is copied: where no trash on the file's own file system takes it,
// the outcome is NoTrash and the file stays where it is.
Removal MoveFoundFileToTrash(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity,
                             std::uint64_t size, const ContentCheck& check = {});
