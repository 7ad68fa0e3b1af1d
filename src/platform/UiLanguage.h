#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The language of every text the user sees. German unless the program sets
// another at start-up; set once, before any text is shown.
enum class UiLanguage : unsigned char { German, English };

void SetUiLanguage(UiLanguage language);
UiLanguage CurrentUiLanguage();

// The language a setting ("de" or "en") names; any other setting counts as
// none. Else the first of LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG that names one: German for "de...", English
// for any other. "C", "POSIX" and nothing at all name none: German then.
using EnvironmentLookup = std::function<QByteArray(const char* name)>;
UiLanguage ChooseUiLanguage(const QString& setting, const EnvironmentLookup& environment);
UiLanguage ChooseUiLanguage(const QString& setting);

// The setting's text of a language: "de" or "en".
QString UiLanguageCode(UiLanguage language);
