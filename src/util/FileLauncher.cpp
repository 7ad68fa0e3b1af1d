/*
 * Starts the helper programs for one file given as native bytes. Revealing it tries, in order, a
 * configured command, the desktop file manager's ShowItems over D-Bus, and xdg-open on the file's
 * folder. TextEditorWords picks the words for opening the file as text. Every start goes through
 * Run, which hands a failing exit to the caller's LaunchFailed callback. The D-Bus call is
 * asynchronous: its reply comes later through a watcher, and an error reply falls back to
 * openFolder, which carries that error into any failure it reports.
 */
#include "util/FileLauncher.h"

#include "util/DesktopEntry.h"
#include "util/RunProgram.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>


namespace {

// The name serves as bus service and as interface of the ShowItems call.
const QString FILE_MANAGER_SERVICE = QStringLiteral("org.freedesktop.FileManager1");

// A path that starts with a dash must not pass for an option.
QByteArray asArgument(const QByteArray& path)
{
    // "-x" becomes "./-x", the same file seen from the same folder; absolute paths start with '/'
    // and pass unchanged.
    return path.startsWith('-') ? "./" + path : path;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/a/b" gives "/a" and "/a" gives "/"; a name without any slash also gives "/".
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool hasFileManagerService()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    // These bus queries block: the service counts when it runs now or can be activated on demand.
    return bus->isServiceRegistered(FILE_MANAGER_SERVICE).value()
           || bus->activatableServiceNames().value().contains(FILE_MANAGER_SERVICE);
}

// The file URI keeps the path's bytes percent-encoded.
QString fileUri(const QByteArray& path)
{
    // Percent-encoding leaves only ASCII, so Latin-1 decoding keeps it exact.
    return QString::fromLatin1("file://" + path.toPercentEncoding("/"));
}

// xdg-open on the file's folder; a failure names the file manager's error
// reply that led here, if any.
bool openFolder(const QByteArray& path, const QString& busReply, const LaunchFailed& failed)
{
    const bool started =
        FileLauncher::Run({"xdg-open", asArgument(folderOf(path))}, [busReply, failed](LaunchFailure failure) {
            failure.busReply = busReply;
            failed(failure);
        });
    // When xdg-open cannot even start after a bus error, the failure is reported at once with
    // started false. The D-Bus path ignores this return, so this report is its only sign of the
    // failure.
    if (!started && !busReply.isEmpty() && failed)
        failed({QStringLiteral("xdg-open"), false, {}, busReply});
    return started;
}

// Asks the file manager to show the file; when it answers with an error, the
// folder opens instead. Never blocks the window.
void showItemsOverDBus(const QByteArray& path, const LaunchFailed& failed)
{
    QDBusMessage call = QDBusMessage::createMethodCall(FILE_MANAGER_SERVICE, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       FILE_MANAGER_SERVICE, QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a second string, sent empty here.
    call << QStringList{fileUri(path)} << QString();
    // The watcher has no parent; the slot deletes it with deleteLater once the reply is in.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    // path and failed are copied into the lambda because the reply outlives this call.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path, failed](QDBusPendingCallWatcher* done) {
        if (done->isError())
            openFolder(path, done->error().message(), failed);
        done->deleteLater();
    });
}

}  // namespace

bool FileLauncher::RevealFile(const QByteArray& path, const QString& command, LaunchFailed failed)
{
    if (!command.trimmed().isEmpty())
        return Run(CommandWords(command, path), std::move(failed));
    if (hasFileManagerService()) {
        showItemsOverDBus(path, failed);
        // True only means the call was sent; the outcome arrives later through failed.
        return true;
    }
    return openFolder(path, QString(), failed);
}

bool FileLauncher::Run(const std::vector<QByteArray>& words, LaunchFailed failed)
{
    // The decoded first word names the program in failure reports; with no words RunProgram starts
    // nothing.
    const QString program = words.empty() ? QString() : QFile::decodeName(words.front());
    return RunProgram(words, [program, failed = std::move(failed)](const ProgramExit& exit) {
        if (exit.isFailure() && failed)
            failed({program, true, exit, {}});
    });
}

// xdg-open would hand the file to its own type's program, which for a
// .desktop file or a script may run it: only text editors are asked.
std::vector<QByteArray> FileLauncher::TextEditorWords(const QByteArray& path, const QString& command)
{
    if (!command.trimmed().isEmpty())
        return CommandWords(command, path);
    // An empty answer at any step flows through the rest and ends as empty words.
    const QString entry = FindDesktopEntry(DefaultApplicationFor(QStringLiteral("text/plain")));
    // asArgument comes first, so the path that %f, %F or the appended last word puts in is already
    // guarded against passing for an option.
    if (std::vector<QByteArray> words = DesktopExecWords(DesktopEntryExec(entry), asArgument(path)); !words.empty())
        return words;
    const QString editor = FindTextEditor();
    if (editor.isEmpty())
        return {};
    return {QFile::encodeName(editor), asArgument(path)};
}

std::vector<QByteArray> FileLauncher::CommandWords(const QString& command, const QByteArray& path)
{
    const QByteArray argument = asArgument(path);
    std::vector<QByteArray> words;
    bool placed = false;
    // splitCommand honours quotes, so a quoted word with blanks stays one word.
    for (const QString& word : QProcess::splitCommand(command)) {
        // Only the first %s of a word is replaced: "--file=%s" with "/a" gives "--file=/a".
        const qsizetype at = word.indexOf(QLatin1String("%s"));
        if (at < 0) {
            words.push_back(QFile::encodeName(word));
            continue;
        }
        words.push_back(QFile::encodeName(word.left(at)) + argument + QFile::encodeName(word.mid(at + 2)));
        placed = true;
    }
    if (!words.empty() && !placed)
        words.push_back(argument);
    return words;
}

QString FileLauncher::FindTextEditor()
{
    // Tried in this order; the first found on PATH wins.
    static const char* const editors[] = {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma"};
    for (const char* editor : editors) {
        QString found = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!found.isEmpty())
            return found;
    }
    return {};
}
