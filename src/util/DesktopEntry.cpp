/*
 * Finds the program that opens a file of a MIME type by the freedesktop.org rules, without a
 * shell. DefaultApplicationFor asks xdg-mime for a desktop file ID. FindDesktopEntry looks for
 * that ID in the applications folders. DesktopEntryExec reads the file's Exec value, and
 * DesktopExecWords splits it into argument words with the file's path put in. Each step answers
 * empty when it fails, and empty input to the next step gives empty again, so a caller can chain
 * all four and test only the final words.
 */
#include "util/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// After this long the xdg-mime query is killed and counts as no answer.
constexpr int QUERY_TIMEOUT_MS = 3000;

// XDG_DATA_HOME is always searched first; empty entries of XDG_DATA_DIRS are skipped, so
// "/opt/share::/usr/share" gives two folders.
QStringList dataFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    return QStringList{home} + dirs.split(u':', Qt::SkipEmptyParts);
}

// "a-b-c.desktop" may be a-b-c.desktop, a/b-c.desktop or a/b/c.desktop.
QStringList relativeNames(const QString& desktopId)
{
    QStringList names{desktopId};
    QString name = desktopId;
    // Dashes are turned into slashes one more at a time from the left, so each name keeps the
    // earlier slashes. An ID whose first dash is at index 0 never enters the loop and yields only
    // itself.
    for (qsizetype dash = name.indexOf(u'-'); dash > 0; dash = name.indexOf(u'-', dash + 1)) {
        name[dash] = u'/';
        names.append(name);
    }
    return names;
}

// \s, \n, \t, \r and \\ of a desktop file's string values; any other
// backslash stays for the Exec quoting (\" inside quotes).
QString unescapeValue(const QString& value)
{
    // Parallel tables: the escape letter's index in ESCAPED picks the character in MEANT, e.g.
    // "\s" has index 0 and gives ' '.
    static const QString ESCAPED = QStringLiteral("sntr\\");
    static const QString MEANT = QStringLiteral(" \n\t\r\\");
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash as the last character has no partner and is kept.
        const qsizetype escape = i + 1 < value.size() && value[i] == u'\\' ? ESCAPED.indexOf(value[i + 1]) : -1;
        if (escape < 0) {
            text += value[i];
            continue;
        }
        text += MEANT[escape];
        // Skipping the escaped character means "\\s" gives a backslash followed by a plain 's',
        // not a space.
        ++i;
    }
    return text;
}

// Splits at blanks outside double quotes; inside them a backslash takes the
// next character as it is.
QStringList execArguments(const QString& exec)
{
    QStringList words;
    QString word;
    // inWord is set by a quote as well, so an empty quoted `""` still yields an empty argument.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Outside quotes a backslash is an ordinary character. Inside them, a backslash as the
        // last character is kept as it is.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

QByteArray fileUri(const QByteArray& path)
{
    return "file://" + path.toPercentEncoding("/");
}

// One Exec argument with its field codes expanded; false when only dropped
// codes made it up, so the argument goes.
bool expandArgument(const QString& argument, const QByteArray& path, QByteArray& word, bool& placed)
{
    // The caller reuses word for every argument. placed is only ever set, never cleared, so it
    // gathers over all arguments.
    word.clear();
    QString literal;
    bool dropped = false;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        // A '%' as the last character stays literal.
        if (argument[i] != u'%' || i + 1 == argument.size()) {
            literal += argument[i];
            continue;
        }
        const char16_t code = argument[++i].unicode();
        if (code == u'%') {
            literal += u'%';
        } else if (code == u'f' || code == u'F' || code == u'u' || code == u'U') {
            // The literal text so far goes out as native bytes and the path's own bytes follow
            // unchanged, so "--file=%f" with "/x" gives "--file=/x".
            word += QFile::encodeName(std::exchange(literal, QString()));
            word += code == u'f' || code == u'F' ? path : fileUri(path);
            placed = true;
        } else {
            // Any other letter after '%' adds nothing to the word.
            dropped = true;
        }
    }
    word += QFile::encodeName(literal);
    // "%i" alone is dropped and empty, so the argument goes; "x%i" keeps "x"; `""` has no dropped
    // code and stays as an empty argument.
    return !(dropped && word.isEmpty());
}

}  // namespace

QString DefaultApplicationFor(const QString& mimeType)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return {};
    QProcess query;
    query.start(program, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Kill, then wait, so that the process has ended before QProcess is destroyed.
    if (!query.waitForFinished(QUERY_TIMEOUT_MS)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    // Only the first line of the output counts, without surrounding blanks.
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    // An answer holding '/' is refused, so the ID never reaches FindDesktopEntry as a path.
    return id.endsWith(QLatin1String(".desktop")) && !id.contains(u'/') ? id : QString();
}

QString FindDesktopEntry(const QString& desktopId)
{
    if (desktopId.isEmpty() || desktopId.contains(u'/'))
        return {};
    // Folders form the outer loop, so every name variant in XDG_DATA_HOME is tried before any
    // system folder.
    for (const QString& folder : dataFolders()) {
        for (const QString& name : relativeNames(desktopId)) {
            QString file = folder + QStringLiteral("/applications/") + name;
            // A directory of that name does not count.
            if (QFileInfo(file).isFile())
                return file;
        }
    }
    return {};
}

QString DesktopEntryExec(const QString& file)
{
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream lines(&entry);
    bool inEntry = false;
    QString exec;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        // Each group header switches inEntry, so keys of any later group are ignored.
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        // The value keeps any further '=': "Exec=env A=1 app" gives "env A=1 app".
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString value = line.section(u'=', 1).trimmed();
        if (!inEntry || !line.contains(u'='))
            continue;
        // Hidden=true empties the answer even when Exec came earlier.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return {};
        // A later Exec line replaces an earlier one.
        if (key == QLatin1String("Exec"))
            exec = unescapeValue(value);
    }
    return exec;
}

std::vector<QByteArray> DesktopExecWords(const QString& exec, const QByteArray& path)
{
    std::vector<QByteArray> words;
    bool placed = false;
    QByteArray word;
    for (const QString& argument : execArguments(exec)) {
        if (expandArgument(argument, path, word, placed))
            words.push_back(word);
    }
    // The path is appended only when there are words and no %f, %F, %u or %U put it in.
    if (!words.empty() && !placed)
        words.push_back(path);
    return words;
}
