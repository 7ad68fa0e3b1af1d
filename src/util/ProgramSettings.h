#pragma once

#include <QString>
#include <QStringList>

// The programs behind "show in the file manager" and "open as text": settings
// section "Programme", keys "Explorer" and "Editor", each a command line with
// %s for the path. The line is split into words without a shell and the path
// is always one whole argument.
namespace ProgramSettings {

struct Command
{
    QString program;
    QStringList arguments;
};

// commandLine split into words with %s replaced by path; a line without %s
// gets the path as its last word. A path starting with '-' is passed as
// "./-..." so no program takes it for an option. False for an empty line.
bool BuildCommand(const QString& commandLine, const QString& path, Command& command);

// The configured Explorer command, else the desktop file manager's ShowItems
// call, else xdg-open on the folder that holds path. False when nothing started.
bool ShowInFileManager(const QString& path);
// The configured Editor command, else the first text editor found on PATH,
// else xdg-open.
bool OpenAsText(const QString& path);

// The first of the usual text editors found on PATH; empty when none is.
QString FindTextEditor();

} // namespace ProgramSettings
