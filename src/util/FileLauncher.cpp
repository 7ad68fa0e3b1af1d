#include "util/FileLauncher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString FILE_MANAGER_SERVICE = QStringLiteral("org.freedesktop.FileManager1");

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool hasFileManagerService()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    return bus->isServiceRegistered(FILE_MANAGER_SERVICE).value()
           || bus->activatableServiceNames().value().contains(FILE_MANAGER_SERVICE);
}

// The file URI keeps the path's bytes percent-encoded.
QString fileUri(const QByteArray& path)
{
    return QString::fromLatin1("file://" + path.toPercentEncoding("/"));
}

// Asks the file manager to show the file; when the call fails after all, the
// folder opens instead. Never blocks the window.
void showItemsOverDBus(const QByteArray& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(FILE_MANAGER_SERVICE, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       FILE_MANAGER_SERVICE, QStringLiteral("ShowItems"));
    call << QStringList{fileUri(path)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* done) {
        if (done->isError())
            FileLauncher::StartDetached({"xdg-open", folderOf(path)});
        done->deleteLater();
    });
}

}  // namespace

bool FileLauncher::RevealFile(const QByteArray& path, const QString& command)
{
    if (!command.trimmed().isEmpty())
        return StartDetached(CommandWords(command, path));
    if (hasFileManagerService()) {
        showItemsOverDBus(path);
        return true;
    }
    return StartDetached({"xdg-open", folderOf(path)});
}

bool FileLauncher::OpenAsText(const QByteArray& path, const QString& command)
{
    if (!command.trimmed().isEmpty())
        return StartDetached(CommandWords(command, path));
    const QString editor = FindTextEditor();
    return StartDetached({QFile::encodeName(editor.isEmpty() ? QStringLiteral("xdg-open") : editor), path});
}

std::vector<QByteArray> FileLauncher::CommandWords(const QString& command, const QByteArray& path)
{
    std::vector<QByteArray> words;
    bool placed = false;
    for (const QString& word : QProcess::splitCommand(command)) {
        const qsizetype at = word.indexOf(QLatin1String("%s"));
        if (at < 0) {
            words.push_back(QFile::encodeName(word));
            continue;
        }
        words.push_back(QFile::encodeName(word.left(at)) + path + QFile::encodeName(word.mid(at + 2)));
        placed = true;
    }
    if (!words.empty() && !placed)
        words.push_back(path);
    return words;
}

QString FileLauncher::FindTextEditor()
{
    static const char* const editors[] = {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma"};
    for (const char* editor : editors) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Forks twice so the program is nobody's child to reap; a close-on-exec pipe
// tells whether the exec worked. The children only make async-signal-safe
// calls: everything is prepared before the fork.
bool FileLauncher::StartDetached(const std::vector<QByteArray>& words)
{
    if (words.empty())
        return false;
    const QByteArray program = QFile::encodeName(QStandardPaths::findExecutable(QFile::decodeName(words[0])));
    if (program.isEmpty())
        return false;
    std::vector<char*> argv;
    for (const QByteArray& word : words)
        argv.push_back(const_cast<char*>(word.constData()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            ::execv(program.constData(), argv.data());
        if (grandchild <= 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (child > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return child > 0 && got == 0;
}
