#pragma once

#include <QString>

#include <span>

// Identifiers of the string table; ids and texts come from StringTable.inc.
enum StringId : int {
#define VAREMO_STRING(id, number, text) id = (number),
#include "framework/StringTable.inc"
#undef VAREMO_STRING
};

// Every id of the table, in the order of StringTable.inc.
std::span<const StringId> AllStringIds();

// The text of a string id; empty for an unknown id.
QString LoadString(int id);

// The text of a string id with its first "%s" or "%1" replaced by arg. The
// argument is inserted as it is: a "%1" inside a path stays a "%1".
QString FormatString(int id, const QString& arg);
