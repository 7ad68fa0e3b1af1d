#pragma once

#include <QByteArray>

// One cell of a tab-separated line: tab, line feed, carriage return and
// backslash become \t, \n, \r and \\, so that one row is always one line.
QByteArray EscapeCell(const QByteArray& cell);
// The same, appended to out.
void AppendEscaped(QByteArray& out, const char* data, qsizetype size);
