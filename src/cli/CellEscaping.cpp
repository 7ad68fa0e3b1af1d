#include "cli/CellEscaping.h"

#include <algorithm>

QByteArray EscapeCell(const QByteArray& cell)
{
    const auto isSpecial = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\\'; };
    if (std::none_of(cell.begin(), cell.end(), isSpecial))
        return cell;
    QByteArray out;
    out.reserve(cell.size());
    for (const char c : cell) {
        switch (c) {
        case '\t': out.append("\\t"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\\': out.append("\\\\"); break;
        default: out.append(c);
        }
    }
    return out;
}
