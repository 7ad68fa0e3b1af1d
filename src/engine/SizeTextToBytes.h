#pragma once

#include <QString>

#include <cstdint>

// Size text with unit index (0 Byte, 1 KByte, 2 MByte) to bytes; an empty
// text gives -1. On failure returns false and sets messageId to the string to
// show (209 negative, 210 no unit); value then holds the number as read.
// Numbers beyond the 64-bit range, before or after the unit factor, saturate.
bool SizeTextToBytes(const QString& text, int unitIndex, std::int64_t& value, int& messageId);
