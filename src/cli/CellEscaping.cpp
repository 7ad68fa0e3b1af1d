#include "cli/CellEscaping.h"

QByteArray EscapeCell(const QByteArray& cell)
{
    QByteArray out;
    AppendEscaped(out, cell.constData(), cell.size());
    return out;
}

void AppendEscaped(QByteArray& out, const char* data, qsizetype size)
{
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        const char* escaped = c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\\' ? "\\\\" : nullptr;
        if (!escaped)
            continue;
        out.append(data + plainStart, i - plainStart);
        out.append(escaped, 2);
        plainStart = i + 1;
    }
    out.append(data + plainStart, size - plainStart);
}
