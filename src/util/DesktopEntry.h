#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The freedesktop.org rules for finding an application by its desktop file
// and starting it with one file, without a shell.

// The desktop file ID of the desktop's default application for mimeType, as
// "xdg-mime query default" answers it; empty when there is none (or no
// xdg-mime).
QString DefaultApplicationFor(const QString& mimeType);

// The desktop file of desktopId in the applications folders of
// XDG_DATA_HOME and then XDG_DATA_DIRS, the first found; an ID's dashes may
// stand for subfolders ("kde-kate.desktop" is also kde/kate.desktop). Empty
// when there is none.
QString FindDesktopEntry(const QString& desktopId);

// The Exec value of the file's [Desktop Entry] group with the escapes of a
// desktop file's strings resolved; empty when there is none or the entry is
// hidden.
QString DesktopEntryExec(const QString& file);

// The words to start for Exec with path: quoted arguments unquoted, %f and %F
// replaced by the path and %u and %U by its file URI, each as one whole
// argument, %% by %, other field codes dropped. Without a file field code the
// path comes last. Empty when Exec has no words.
std::vector<QByteArray> DesktopExecWords(const QString& exec, const QByteArray& path);
