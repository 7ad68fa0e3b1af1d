#pragma once

#include <cstdint>

class CArchive;
struct CFormValues;

// The form's block of a .vrx document (fields 2 to 18). Storing writes
// version FORM_VERSION, or version 5 when an option newer than that is set:
// then a count and that many pairs of texts, the option's name and its value,
// follow field 18. Loading reads versions 1 to 7 (6 and 7 like 4), resets
// the newer options a version 5 block does not name, keeps
// a unit on -1 and every member whose field the version lacks, and takes the
// block only when every field is one a correct writer produces: booleans 0
// or 1, units -1 to 2, date statuses 0 to 2 with a valid date inside the
// calendar, texts valid in their encoding. Otherwise it raises
// CArchiveException and leaves every member as it was.
void SerializeForm(CFormValues& values, CArchive& ar);

constexpr std::uint32_t FORM_VERSION = 4;
