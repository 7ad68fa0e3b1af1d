#pragma once

#include <QString>

// The tool tip of a size field: its text read with its unit index as bytes,
// KBytes and MBytes, digits grouped ("1.234.567 Bytes", one line each).
// Returns false with messageId 0 when there is no tip (empty text), or with
// the message to show (209, 210) when the text cannot be read.
bool SizeTipText(const QString& text, int unitIndex, QString& tip, int& messageId);
