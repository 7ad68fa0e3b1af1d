#pragma once

#include <QString>

// The settings file of the executable at executablePath, from the
// environment: $U3_APP_DATA_PATH/<base>.ini; else $APPDATA/<base>/<base>.ini;
// else $XDG_CONFIG_HOME (or ~/.config)/<base>/<base>.ini. <base> is the
// executable's file name without its extension, so a renamed program starts
// with fresh settings.
QString SettingsFilePath(const QString& executablePath);

// Chooses the settings file, creates its directory (a failure only means the
// settings are not kept) and makes it the profile. Returns the path.
QString SetupProfileFile(const QString& executablePath);
