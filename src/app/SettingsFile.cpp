/*
 * Picks the settings directory from the environment in a fixed order of preference and joins it
 * with the executable's base name; SetupProfileFile also creates that directory before registering
 * the path as the profile.
 */
#include "app/SettingsFile.h"

#include "framework/Profile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString settingsDirectory(const QString& baseName)
{
    QString u3 = qEnvironmentVariable("U3_APP_DATA_PATH");
    // Unlike the other two choices, this directory is used as it is, with no subfolder named after
    // the program.
    if (!u3.isEmpty())
        return u3;
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return appData + u'/' + baseName;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + u'/' + baseName;
}

} // namespace

QString SettingsFilePath(const QString& executablePath)
{
    // Only the last suffix goes: "varemo.exe" gives "varemo", "my.tool.exe" gives "my.tool".
    const QString baseName = QFileInfo(executablePath).completeBaseName();
    return settingsDirectory(baseName) + u'/' + baseName + QStringLiteral(".ini");
}

QString SetupProfileFile(const QString& executablePath)
{
    QString path = SettingsFilePath(executablePath);
    // The result of mkpath is ignored; a later write to the file is where a failure shows.
    QDir().mkpath(QFileInfo(path).absolutePath());
    SetProfileFile(path);
    return path;
}
