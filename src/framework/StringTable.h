#pragma once

#include "framework/StringIds.h"

#include <QString>

#include <span>

// Every id of the table, in the order of StringTable.inc.
std::span<const StringId> AllStringIds();

// The text of a string id; empty for an unknown id.
QString LoadString(int id);

// The text of a string id with its first "%s" or "%1" replaced by arg. The
// argument is inserted as it is: a "%1" inside a path stays a "%1".
QString FormatString(int id, const QString& arg);
