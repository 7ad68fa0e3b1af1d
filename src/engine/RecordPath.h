#pragma once

#include <QByteArray>

class CSearchErgebnis;

// The bytes to open a record by: the walk's own path bytes, or the display
// path encoded for a record made without them.
QByteArray NativePathOf(const CSearchErgebnis& record);
