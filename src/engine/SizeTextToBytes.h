#pragma once

#include <QString>

#include <cstdint>

// Size text with unit index (0 Byte, 1 KByte, 2 MByte) to bytes; an empty
// text gives -1. On failure returns false and sets messageId to the string to
// show (209 negative, 210 no unit, IDS_SIZE_TOO_LARGE for a bound that does
// not fit 64-bit bytes, before or after the unit factor); value then holds
// the number as read, saturated at the 64-bit limits. The one size rule of
// the window, its tool tips and the command line.
bool SizeTextToBytes(const QString& text, int unitIndex, std::int64_t& value, int& messageId);
