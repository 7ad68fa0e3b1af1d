#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Starts the helper programs for one file: the file manager showing it, and
// finds the editor that opens it as text. Paths travel as their native bytes, so names
// that are not valid UTF-8 work too. Commands are split into words and run
// without a shell; the path is always one whole argument.
class FileLauncher
{
public:
    // command: the configured command line with %s for the path, or empty
    // for the default: the desktop's file manager through D-Bus where one
    // answers, else xdg-open on the folder. False when nothing could start.
    static bool RevealFile(const QByteArray& path, const QString& command);
    // What opening path as text starts: the configured command (as above),
    // else the desktop's default application for text/plain, else the first
    // of the common text editors on PATH. Empty when there is no editor; the
    // file is never handed to the program of its own type.
    static std::vector<QByteArray> TextEditorWords(const QByteArray& path, const QString& command);

    // The words of command with each %s replaced by path; a command without
    // %s gets path as its last word. A path that starts with '-' is passed as
    // "./-...", so no program takes it for an option. Empty when command has
    // no words.
    static std::vector<QByteArray> CommandWords(const QString& command, const QByteArray& path);
    // The first of the common text editors that PATH holds; empty if none.
    static QString FindTextEditor();
};
