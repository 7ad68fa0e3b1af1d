#pragma once

#include <QByteArray>

// How text reaches a stream: Cells keeps the documented bytes of a
// tab-separated line; Terminal also shows every other control character
// (C0, DEL and C1 in UTF-8) as \xHH, so that a file name cannot drive the
// terminal it is shown on.
enum class Escaping { Cells, Terminal };

// One cell of a tab-separated line: tab, line feed, carriage return and
// backslash become \t, \n, \r and \\, so that one row is always one line.
QByteArray EscapeCell(const QByteArray& cell, Escaping escaping = Escaping::Cells);
// The same, appended to out.
void AppendEscaped(QByteArray& out, const char* data, qsizetype size, Escaping escaping = Escaping::Cells);
// A message for a terminal: its control characters as \xHH; unchanged for
// Cells.
QByteArray EscapeControls(const QByteArray& text, Escaping escaping);
