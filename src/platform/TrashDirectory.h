#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FoundFile.h"

#include <QByteArray>

#include <optional>

// One trash directory in the layout file managers share, its info/ and
// files/ held by descriptor. A file goes in so that any of them restores it:
// its .trashinfo is created first (O_EXCL, so two trashing programs never
// share a name), then the file is renamed into files/ under the same name,
// numbered where the name is taken. Nothing is ever copied: a trash on
// another file system refuses with EXDEV.
class TrashDirectory
{
public:
    // $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when XDG_DATA_HOME is
    // not an absolute path.
    static QByteArray HomePath();
    // The home trash, made with mode 0700 where it (or a directory above
    // it) is missing; none, with the errno, when it cannot be made or opened.
    static std::optional<TrashDirectory> OpenHome(int& error);
    // The trash of the mount whose top directory is topdir (topdirPath: its
    // path, empty when unknown): $topdir/.Trash/$uid when .Trash is a
    // directory, not a link, with the sticky bit; else $topdir/.Trash-$uid.
    // Made where missing; a directory of our own is required.
    static std::optional<TrashDirectory> OpenShared(int topdir, const QByteArray& topdirPath, int& error);
    static std::optional<TrashDirectory> OpenPrivate(int topdir, const QByteArray& topdirPath, int& error);

    // Moves the file into the trash, originalPath being its absolute path
    // for the info file. Removed when it went in as the file found; NoTrash
    // with the errno when this trash cannot take it (EXDEV: another file
    // system); ChangedSinceSearch when what arrived was not the file found
    // (it went back, or stays in the trash with its info when its name was
    // taken again meanwhile).
    Removal Take(const FoundFile& file, const QByteArray& originalPath) const;

private:
    // base: the directory the info's path is relative to (empty: absolute).
    static std::optional<TrashDirectory> OpenAt(int directory, const QByteArray& base, int& error);
    QByteArray InfoText(const QByteArray& originalPath) const;
    std::optional<Removal> TakeAs(const FoundFile& file, const QByteArray& name, const QByteArray& info) const;

    FileDescriptor m_files;
    FileDescriptor m_info;
    QByteArray m_base;
};
