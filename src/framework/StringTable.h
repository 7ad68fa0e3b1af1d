#pragma once

#include "framework/StringIds.h"
#include "platform/UiLanguage.h"

#include <QString>

#include <span>

// Every id of the table, in the order of StringTable.inc.
std::span<const StringId> AllStringIds();

// The text of a string id in the user's language (the German one where
// that has none); empty for an unknown id.
QString LoadString(int id);
// The text in language; empty where that language has none.
QString LoadString(int id, UiLanguage language);

// The text of a string id with its first "%s" or "%1" replaced by arg. The
// argument is inserted as it is: a "%1" inside a path stays a "%1".
QString FormatString(int id, const QString& arg);
