#pragma once

// Identifiers of the string table; ids and texts come from StringTable.inc.
// Header only, so that layers that only name a message (the engine's
// validation errors) need not link the table.
enum StringId : int {
#define VAREMO_STRING(id, number, text) id = (number),
#include "framework/StringTable.inc"
#undef VAREMO_STRING
};
