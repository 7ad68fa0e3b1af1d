#pragma once

#include "platform/UiLanguage.h"

#include <QString>

// [Optionen] Sprache in the settings file: "de" or "en", read at start-up
// (ChooseUiLanguage); empty when it is not set.
QString GetLanguageSetting();
bool WriteLanguageSetting(UiLanguage language);
