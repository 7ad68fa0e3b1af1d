#pragma once

#include "util/RunProgram.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Why a helper program that was started did not do its job.
struct LaunchFailure
{
    QString program;  // the program that failed
    bool started = true;  // false: it could not be started at all
    ProgramExit exit;  // how it ended, when it was started
    QString busReply;  // the file manager's D-Bus error, when it was asked first
};
using LaunchFailed = std::function<void(const LaunchFailure& failure)>;

// Starts the helper programs for one file: the file manager showing it, and
// finds the editor that opens it as text. Paths travel as their native bytes, so names
// that are not valid UTF-8 work too. Commands are split into words and run
// without a shell; the path is always one whole argument.
class FileLauncher
{
public:
    // command: the configured command line with %s for the path, or empty
    // for the default: the desktop's file manager through D-Bus where one
    // answers (when it answers with an error, xdg-open on the folder), else
    // xdg-open on the folder. False when nothing could start; failed hears
    // later when what was started failed (an exit status other than 0).
    static bool RevealFile(const QByteArray& path, const QString& command, LaunchFailed failed);
    // Runs words and tells failed when the program ends with a failure.
    static bool Run(const std::vector<QByteArray>& words, LaunchFailed failed);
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
