/*
 * Starts the file manager or a text editor for a path held as QString, taking commands from the
 * "Programme" settings section. BuildCommand turns a configured line into a program and arguments.
 * RunConfigured also reports whether a line existed, so a configured command that fails to start
 * is not replaced by a fallback. The D-Bus ShowItems call here is synchronous and holds the caller
 * until it is answered or times out.
 */
#include "util/ProgramSettings.h"

#include "framework/Profile.h"
#include "util/RunProgram.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ProgramSettings {

namespace {

const QString SECTION = QStringLiteral("Programme");
const QString FILE_MANAGER_SERVICE = QStringLiteral("org.freedesktop.FileManager1");

bool Run(const Command& command)
{
    return RunProgram(command.program, command.arguments);
}

// configured is true exactly when the setting has words; only then is the start result meaningful.
bool RunConfigured(const QString& key, const QString& path, bool& configured)
{
    Command command;
    configured = BuildCommand(GetProfileString(SECTION, key), path, command);
    return configured && Run(command);
}

bool FileManagerOffersShowItems()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    // The service counts when it is running now or when the bus can activate it.
    return bus->isServiceRegistered(FILE_MANAGER_SERVICE)
           || bus->activatableServiceNames().value().contains(FILE_MANAGER_SERVICE);
}

bool ShowItemsOverDBus(const QString& path)
{
    if (!FileManagerOffersShowItems())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(FILE_MANAGER_SERVICE, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       FILE_MANAGER_SERVICE, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks up to 5000 ms. Only a proper reply counts: an error reply or a timeout gives false,
    // and ShowInFileManager falls back to xdg-open.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool BuildCommand(const QString& commandLine, const QString& path, Command& command)
{
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    // "-x" becomes "./-x", the same file seen from the same folder.
    const QString argument = path.startsWith(u'-') ? QStringLiteral("./") + path : path;
    bool placed = false;
    for (QString& word : words) {
        if (word.contains(QLatin1String("%s"))) {
            // replace changes every %s in a word, so "diff %s %s" with p gives "diff p p".
            word.replace(QLatin1String("%s"), argument);
            placed = true;
        }
    }
    if (!placed)
        words.append(argument);
    // The first word becomes the program, the rest its arguments.
    command.program = words.takeFirst();
    command.arguments = words;
    return true;
}

bool ShowInFileManager(const QString& path)
{
    bool configured = false;
    const bool started = RunConfigured(QStringLiteral("Explorer"), path, configured);
    // A configured command decides alone, even when it failed to start.
    if (configured)
        return started;
    if (ShowItemsOverDBus(path))
        return true;
    return RunProgram(QStringLiteral("xdg-open"), {QFileInfo(path).absolutePath()});
}

bool OpenAsText(const QString& path)
{
    bool configured = false;
    const bool started = RunConfigured(QStringLiteral("Editor"), path, configured);
    if (configured)
        return started;
    const QString editor = FindTextEditor();
    // Without a known editor the path goes to xdg-open.
    return RunProgram(editor.isEmpty() ? QStringLiteral("xdg-open") : editor, {path});
}

QString FindTextEditor()
{
    for (const char* name : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace ProgramSettings
