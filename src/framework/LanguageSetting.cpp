/*
 * Reads and writes the interface language code under the key Sprache in the Optionen section of
 * the settings file, through the profile functions.
 */
#include "framework/LanguageSetting.h"

#include "framework/Profile.h"

namespace {

const QString SECTION = QStringLiteral("Optionen");
const QString KEY = QStringLiteral("Sprache");

}  // namespace

QString GetLanguageSetting()
{
    return GetProfileString(SECTION, KEY);
}

bool WriteLanguageSetting(UiLanguage language)
{
    return WriteProfileString(SECTION, KEY, UiLanguageCode(language));
}
