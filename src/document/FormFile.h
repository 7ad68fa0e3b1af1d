#pragma once

#include <cstdint>

class CArchive;
struct CFormValues;

// The form's block of a .vrx document (fields 2 to 18). Storing writes
// version FORM_VERSION; loading reads versions 1 to 4 (a later version like
// 4), keeps a unit on -1 and every member whose field the version lacks.
// A failure raises CArchiveException; members read before it keep their
// new values.
void SerializeForm(CFormValues& values, CArchive& ar);

constexpr std::uint32_t FORM_VERSION = 4;
